#!/usr/bin/env bash
# run-clearbench.sh BUILD_DIR [ROUNDS] [YARDSTICK_EXE]
# The clean-up's folder clearing against `cmd /c rd /s /q` on the same generated tree
# (1,000 folders x 10 files), alternating round by round under one warm Wine (one
# persistent wineserver in BUILD_DIR's prefix). YARDSTICK_EXE, when given, is the same
# benchmark built from another revision (say, main's); it joins every round, so the two
# walks are compared on the same machine at the same time. Prints every round, the
# medians and the ratios. The trees live in a scratch folder under BUILD_DIR and go at the end.
# Build first: cmake --build BUILD_DIR --target quenloft_clearbench
set -euo pipefail
build=$(realpath "$1")
rounds=${2:-5}
yardstick=${3:+$(realpath "$3")}
repo=$(cd "$(dirname "$0")/../.." && pwd)

wine_run=("$repo/cmake/wine-run.sh" "$build/wine")
"${wine_run[@]}" --boot
export WINEPREFIX="$build/wine/prefix"
wineserver -p </dev/null >/dev/null 2>&1  # stays up between runs, so no run pays for starting it
scratch="$build/clearbench-scratch"
out=$(mktemp -d)
trap 'rm -rf "$scratch" "$out"; "${wine_run[@]}" --stop' EXIT
mkdir -p "$scratch"

bench="$build/host/quenloft_clearbench.exe"
kinds=(walk rd)
[ -n "$yardstick" ] && kinds=(walk yardstick rd)

for round in $(seq "$rounds"); do
  line="round $round:"
  for kind in "${kinds[@]}"; do
    case $kind in
      walk) exe=$bench mode=walk ;;
      yardstick) exe=$yardstick mode=walk ;;
      rd) exe=$bench mode=rd ;;
    esac
    # To a file, not a pipe: Wine's own helpers may inherit the descriptor and hold it open.
    "${wine_run[@]}" "$exe" "$mode" "$scratch/tree" </dev/null >"$out/one" 2>/dev/null
    result=$(tr -d '\r' <"$out/one")
    echo "${result%% ms*}" >>"$out/$kind"
    line+=" $kind $result;"
  done
  echo "$line"
done

python3 - "$out" "${kinds[@]}" <<'PY'
import statistics, sys, pathlib
out, kinds = pathlib.Path(sys.argv[1]), sys.argv[2:]
median = {k: statistics.median(float(x) for x in (out / k).read_text().split()) for k in kinds}
print("medians: " + ", ".join(f"{k} {median[k]:.0f} ms" for k in kinds))
print(f"walk / rd /s /q: {median['walk'] / median['rd']:.2f}x")
if "yardstick" in median:
    print(f"walk / yardstick walk: {median['walk'] / median['yardstick']:.2f}x")
PY
