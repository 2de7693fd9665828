#!/usr/bin/env bash
# wine-run.sh ROOT PROGRAM [ARGS...]
# Runs a Windows program under Wine with a prefix and a home folder of its own below ROOT,
# so that the user's own Wine prefix, home, trash and windows are never touched. The prefix
# is booted on first use; boots are serialised so parallel tests share one prefix.
# Special programs: --boot only boots the prefix; --stop ends the prefix's wineserver.
set -euo pipefail
root=$(realpath -m "$1"); shift
export WINEPREFIX="$root/prefix"
export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
mkdir -p "$HOME" "$root"

if [ "${1:-}" = "--stop" ]; then
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
  exit 0
fi

exec 9>"$root/boot.lock"
flock 9
if [ ! -f "$WINEPREFIX/.booted" ]; then
  # mscoree and mshtml off: a fresh prefix would otherwise stop at the Mono and Gecko dialogs.
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1 || true
  wineserver -w
  touch "$WINEPREFIX/.booted"
fi
flock -u 9
exec 9>&-

[ "${1:-}" = "--boot" ] && exit 0
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
