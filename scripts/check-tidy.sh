#!/usr/bin/env bash
# Runs clang-tidy with the repository's .clang-tidy over the project's own sources and fails on
# any finding. It reads three compile databases, so build them first (scripts/build.sh and
# `cmake --build --preset windows-clang`): the native tree's, the fuzz targets' (the same
# portable code under clang with libFuzzer) and the clang Windows tree's, which parses the
# Win32 code with the MinGW-w64 headers. A file is checked once, in the first database that
# has it; generated files under build/, third-party code and resource scripts are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
tidy=$(command -v run-clang-tidy-14 || command -v run-clang-tidy)
own="^$root/(appshell|host|tests|tools|fuzz)/"
databases=(build/native build/native/fuzz/clang build/windows-clang)

for db in "${databases[@]}"; do
  if [ ! -f "$db/compile_commands.json" ]; then
    echo "check-tidy: $db/compile_commands.json is missing; build that tree first" >&2
    exit 1
  fi
done

# The files of each database that an earlier one did not have, as one anchored pattern each.
lists=$(python3 - "$own" "${databases[@]}" <<'PY'
import json, re, sys
own = re.compile(sys.argv[1])
seen = set()
for db in sys.argv[2:]:
    files = []
    for entry in json.load(open(f"{db}/compile_commands.json")):
        name = entry["file"]
        if own.search(name) and name.endswith((".c", ".cc", ".cpp")) and name not in seen:
            seen.add(name)
            files.append("^" + re.escape(name) + "$")
    print("\t".join(files))
PY
)

status=0
index=0
while IFS= read -r line; do
  db=${databases[$index]}
  index=$((index + 1))
  [ -n "$line" ] || continue
  IFS=$'\t' read -r -a files <<<"$line"
  echo "check-tidy: ${#files[@]} files of $db"
  # The script names every file it runs on and colours its findings: only the findings stay.
  set +e
  "$tidy" -quiet -p "$db" -j "$(nproc)" -header-filter "$own" "${files[@]}" </dev/null 2>&1 |
    sed -e 's/\x1b\[[0-9;]*m//g' | grep -vE '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)'
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  set -e
done <<<"$lists"
exit $status
