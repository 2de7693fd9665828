#!/usr/bin/env bash
# run-sizebench.sh BUILD_DIR
# The shipped exe's size and its sections against the bare Win32 tray program of the start-up
# benchmark (stripped the same way, into a scratch copy), both from the same build. The symbols
# file beside the exe is listed, not counted: it does not ship.
# Build first: cmake --build BUILD_DIR --target quenloft bare_tray_start
set -euo pipefail
build=$(realpath "$1")
cache() { grep -m1 "^$1:" "$build/CMakeCache.txt" | cut -d= -f2-; }
objdump=$(cache CMAKE_OBJDUMP)
objcopy=$(cache CMAKE_OBJCOPY)
program="$build/host/quenloft.exe"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$objcopy" --strip-all "$build/host/bare_tray_start.exe" "$scratch/bare.exe"

mb() { python3 -c "import sys; print(f'{int(sys.argv[1]) / 1e6:.2f} MB')" "$1"; }
size() { stat -c %s "$1"; }
echo "sections of quenloft.exe (bytes):"
"$objdump" -h "$program" | while read -r _ name hex _; do
  if [[ $name == .* ]]; then printf '  %-8s %9d\n' "$name" "$((16#$hex))"; fi
done
if [ -f "$program.debug" ]; then echo "symbols file beside it (not shipped): quenloft.exe.debug $(mb "$(size "$program.debug")")"; fi
p=$(size "$program"); b=$(size "$scratch/bare.exe")
echo "size as shipped: bare $(mb "$b"), program $(mb "$p"), ratio $(python3 -c "import sys; print(f'{int(sys.argv[1]) / int(sys.argv[2]):.1f}x')" "$p" "$b")"
