#!/usr/bin/env bash
# run-startbench.sh BUILD_DIR [RUNS]
# Start-up of the program to the end of its set-up step against a bare Win32 tray program,
# both under the same warm Wine (one persistent wineserver in BUILD_DIR's prefix), on a
# virtual display. Prints hyperfine's wall-clock table, the medians and their ratio, and the
# medians of the time each process itself counts from its creation.
# Build first: cmake --build BUILD_DIR --target quenloft_startbench bare_tray_start
set -euo pipefail
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 1; }
build=$(realpath "$1")
runs=${2:-40}
repo=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

wine_run=("$repo/cmake/wine-run.sh" "$build/wine")
"${wine_run[@]}" --boot
export WINEPREFIX="$build/wine/prefix"
wineserver -p </dev/null >/dev/null 2>&1  # stays up between runs, so no run pays for starting it
trap '"${wine_run[@]}" --stop' EXIT

bare="$build/host/bare_tray_start.exe"
program="$build/host/quenloft_startbench.exe"
out=$(mktemp -d)

hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$out/wall.json" \
  -n bare "${wine_run[*]} $bare" -n program "${wine_run[*]} $program"

for name in bare program; do
  exe=$bare; [ "$name" = program ] && exe=$program
  for _ in $(seq "$runs"); do
    # To a file, not a pipe: Wine's own helpers may inherit the descriptor and hold it open.
    "${wine_run[@]}" "$exe" </dev/null >/dev/null 2>"$out/stderr"
    tr -d '\r' <"$out/stderr" | sed -n 's/.* after \([0-9.]*\) ms$/\1/p'
  done >"$out/$name.inside"
done

python3 - "$out" <<'PY'
import json, statistics, sys, pathlib
out = pathlib.Path(sys.argv[1])
wall = {r["command"]: statistics.median(r["times"]) * 1000 for r in json.load(open(out / "wall.json"))["results"]}
inside = {n: statistics.median(float(x) for x in (out / f"{n}.inside").read_text().split()) for n in ("bare", "program")}
print(f"wall clock, process start to exit (median): bare {wall['bare']:.1f} ms, program {wall['program']:.1f} ms, "
      f"ratio {wall['program'] / wall['bare']:.2f}x")
print(f"inside, from process creation to tray icon / set-up step done (median): bare {inside['bare']:.1f} ms, "
      f"program {inside['program']:.1f} ms, ratio {inside['program'] / inside['bare']:.2f}x")
PY
rm -rf "$out"
