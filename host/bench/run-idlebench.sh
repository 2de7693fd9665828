#!/usr/bin/env bash
# run-idlebench.sh BUILD_DIR [SECONDS]
# The program waiting with its overlay hidden, against the bare Win32 tray program waiting in
# its loop, both under the same warm Wine at the same time:
# - idle: the context switches of each process's threads over SECONDS (default 60), from
#   /proc/<pid>/task/*/status; the program owns no timer, so its own threads should not wake;
# - memory: the peak working set (VmHWM) and the working set (VmRSS) of each Wine process.
# The program runs from a scratch folder with the stand-in WebView2Loader.dll beside it and
# host/bench/standin_controller.mjs as its web view: creation completes, the page's files are
# served, the page's cancel hides the overlay. The web view's own processes are not counted
# (the stand-in has none).
# Build first: cmake --build BUILD_DIR --target quenloft bare_tray_start quenloft_standin_loader
set -euo pipefail
build=$(realpath "$1")
seconds=${2:-60}
repo=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

standin=$(find "$build/tests/loader_standin" -name WebView2Loader.dll -print -quit 2>/dev/null || true)
[ -n "$standin" ] || { echo "the stand-in loader is not built: cmake --build $build --target quenloft_standin_loader" >&2; exit 1; }

wine_run=("$repo/cmake/wine-run.sh" "$build/wine")
"${wine_run[@]}" --boot
export WINEPREFIX="$build/wine/prefix"
wineserver -p </dev/null >/dev/null 2>&1

scratch=$(mktemp -d "$build/idlebench.XXXXXX")
started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  "${wine_run[@]}" --stop
  rm -rf "$scratch"
}
trap cleanup EXIT

cp "$build/host/quenloft.exe" "$scratch/quenloft.exe"
cp "$standin" "$scratch/WebView2Loader.dll"

node "$repo/host/bench/standin_controller.mjs" "$scratch/port" >"$scratch/controller.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do [ -s "$scratch/port" ] && break; sleep 0.1; done
port=$(cat "$scratch/port")

# The Wine process whose command line names EXE and whose environment holds MARK.
find_process() {
  local exe=$1 mark=$2
  for _ in $(seq 300); do
    for dir in /proc/[0-9]*; do
      if { tr '\0' ' ' <"$dir/cmdline"; } 2>/dev/null | grep -qF "$exe" &&
         { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "$mark"; then
        echo "${dir#/proc/}"; return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

QUENLOFT_STANDIN_PORT=$port "${wine_run[@]}" "$scratch/quenloft.exe" </dev/null >"$scratch/program.log" 2>&1 &
started+=($!)
QUENLOFT_IDLEBENCH_BARE=$port "${wine_run[@]}" "$build/host/bare_tray_start.exe" wait </dev/null >"$scratch/bare.log" 2>&1 &
started+=($!)

for _ in $(seq 600); do grep -q '^ready$' "$scratch/controller.log" && break; sleep 0.1; done
grep -q '^ready$' "$scratch/controller.log" || { echo "the program never finished its web view's creation" >&2; cat "$scratch/controller.log" >&2; exit 1; }
program_pid=$(find_process quenloft.exe "QUENLOFT_STANDIN_PORT=$port")
bare_pid=$(find_process bare_tray_start.exe "QUENLOFT_IDLEBENCH_BARE=$port")
started+=("$program_pid" "$bare_pid")

# "<tid> <name> <switches>" for every thread of a process.
switches() {
  for task in /proc/$1/task/*; do
    awk -v tid="${task##*/}" -v name="$(tr ' ' '_' <"$task/comm")" \
      '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print tid, name, n}' "$task/status" 2>/dev/null || true
  done
}
total() { switches "$1" | awk '{n += $3} END {print n + 0}'; }

# Idle means: no switch in either process for three seconds in a row (at most 30 s of waiting).
quiet=0
for _ in $(seq 30); do
  a=$(( $(total "$program_pid") + $(total "$bare_pid") )); sleep 1
  b=$(( $(total "$program_pid") + $(total "$bare_pid") ))
  if [ "$a" = "$b" ]; then quiet=$((quiet + 1)); [ $quiet -ge 3 ] && break; else quiet=0; fi
done

switches "$program_pid" >"$scratch/program.before"; switches "$bare_pid" >"$scratch/bare.before"
sleep "$seconds"
switches "$program_pid" >"$scratch/program.after"; switches "$bare_pid" >"$scratch/bare.after"

# Also the resident part of the X11 shared memory (the window surfaces Wine draws into and
# keeps for a hidden window: the overlay's 8 MiB at 1920x1080, the drawing area of the web view).
memory() {
  awk '/^VmHWM|^VmRSS/ {printf "%s %.1f ", $1, $2 / 1024}' "/proc/$1/status"
  awk '/^[0-9a-f]+-[0-9a-f]+ / {shm = ($6 ~ /^\/SYSV/)} shm && /^Rss:/ {n += $2} END {printf "Surface: %.1f", n / 1024}' "/proc/$1/smaps"
}
program_memory=$(memory "$program_pid"); bare_memory=$(memory "$bare_pid")

python3 - "$scratch" "$seconds" "$program_memory" "$bare_memory" <<'PY'
import sys, pathlib
out, seconds = pathlib.Path(sys.argv[1]), sys.argv[2]
def read(name):
    rows = {}
    for line in (out / name).read_text().split("\n"):
        if line.strip():
            tid, comm, n = line.split()
            rows[tid] = (comm, int(n))
    return rows
def memory(text):
    parts = text.split()
    return {parts[i].rstrip(":"): float(parts[i + 1]) for i in range(0, len(parts), 2)}
totals = {}
for who in ("bare", "program"):
    before, after = read(f"{who}.before"), read(f"{who}.after")
    print(f"{who}: context switches per thread over {seconds} s")
    total = 0
    for tid, (comm, n) in after.items():
        delta = n - before.get(tid, (comm, 0))[1]
        total += delta
        print(f"  thread {tid:>8} {comm:<24} {delta}")
    totals[who] = total
served = [l for l in (out / "controller.log").read_text().split("\n") if l.startswith("served")]
print(f"page files served before the wait: {len(served)} ({', '.join(l.split()[2] + ':' + l.split()[3] for l in served)})")
print(f"idle, context switches over {seconds} s: bare {totals['bare']}, program {totals['program']}")
pm, bm = memory(sys.argv[3]), memory(sys.argv[4])
print(f"peak working set (VmHWM): bare {bm['VmHWM']:.1f} MiB, program {pm['VmHWM']:.1f} MiB, "
      f"ratio {pm['VmHWM'] / bm['VmHWM']:.2f}x")
print(f"peak working set less the window surfaces: bare {bm['VmHWM'] - bm['Surface']:.1f} MiB, "
      f"program {pm['VmHWM'] - pm['Surface']:.1f} MiB (surfaces: bare {bm['Surface']:.1f}, program {pm['Surface']:.1f}), "
      f"ratio {(pm['VmHWM'] - pm['Surface']) / (bm['VmHWM'] - bm['Surface']):.2f}x")
print(f"working set while waiting (VmRSS): bare {bm['VmRSS']:.1f} MiB, program {pm['VmRSS']:.1f} MiB, "
      f"ratio {pm['VmRSS'] / bm['VmRSS']:.2f}x")
PY
