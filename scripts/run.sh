#!/usr/bin/env bash
# Builds the program and runs it under Wine, in the build tree's own Wine prefix, on a
# virtual display when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/build.sh

wine_root="$PWD/build/windows/wine"
trap 'cmake/wine-run.sh "$wine_root" --stop' EXIT
exe="$PWD/build/windows/host/quenloft.exe"
if [ -n "${DISPLAY:-}" ]; then
  cmake/wine-run.sh "$wine_root" "$exe"
else
  xvfb-run -a -s "-screen 0 1920x1080x24" cmake/wine-run.sh "$wine_root" "$exe"
fi
