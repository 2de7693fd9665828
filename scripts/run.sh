#!/usr/bin/env bash
# Builds the program and runs it under Wine, in the build tree's own Wine prefix, with its
# overlay page shown in Chromium through the bridge (tests/e2e/bridge.mjs), on your display
# or, when none is set, on a virtual one with a notification area. Power actions and the
# elevated clean-up reach only recording stand-ins, never the system's programs.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != "--on-display" ]; then
  scripts/setup-debian.sh
  scripts/build.sh
  if [ -z "${DISPLAY:-}" ]; then
    echo "No display set: running on a virtual one (with a notification area)."
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --on-display --virtual
  fi
fi

wine_root="$PWD/build/run/wine"
app="$PWD/build/run/app"
records="$PWD/build/run/records"
stand_in="$PWD/build/windows/tests/e2e/windows/recording_stand_in.exe"
loader="$PWD/build/windows/tests/loader_standin/dll/WebView2Loader.dll"
for f in "$stand_in" "$loader"; do
  [ -f "$f" ] || { echo "missing $f: the Windows build makes it" >&2; exit 1; }
done

cmake/wine-run.sh "$wine_root" --boot
tray=""
cleanup() {
  cmake/wine-run.sh "$wine_root" --stop
  [ -n "$tray" ] && kill "$tray" 2>/dev/null
  return 0
}
trap cleanup EXIT
if [ "${2:-}" = "--virtual" ]; then
  trayer --edge bottom --align right --widthtype pixel --width 160 --heighttype pixel --height 32 \
    --SetDockType false --transparent false >/dev/null 2>&1 &
  tray=$!
fi

mkdir -p "$app" "$records"
rm -f "$records"/*.start
cp build/windows/host/quenloft.exe "$app/"
cp "$loader" "$app/WebView2Loader.dll"
cp "$stand_in" "$app/shutdown.exe"
cp "$stand_in" "$wine_root/prefix/drive_c/windows/system32/WindowsPowerShell/v1.0/powershell.exe"
export QUENLOFT_E2E_RECORD_DIR="Z:${records//\//\\}"

cat <<NOTE
Quenloft runs under Wine; its overlay page is shown in Chromium.
Power actions go to a stand-in shutdown.exe that only records what it was asked:
  $records
Nothing shuts this machine down, restarts or hibernates it. The tray icon's menu has Quit.
NOTE

node tests/e2e/bridge.mjs cmake/wine-run.sh "$wine_root" "$app/quenloft.exe" || true
echo "Recorded starts of the stand-ins:"
for f in "$records"/*.start; do
  [ -e "$f" ] && tr '\n' ' ' < "$f" && echo
done
exit 0
