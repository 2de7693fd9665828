#!/usr/bin/env bash
# run-startbench.sh BUILD_DIR [RUNS]
# Start-up of the program to the end of its set-up step against the bare Win32 program that
# puts up what that step leaves standing (a hidden window, a hidden full-monitor window and
# the tray icon: bare_tray_main.cpp), both under the same warm Wine (one persistent
# wineserver in BUILD_DIR's prefix), on a virtual display. Prints the load average before and
# after, hyperfine's wall-clock table, the medians and their ratio, the medians of the time
# each process itself counts from its creation, and where that time goes: for each step of
# start-up, the median of when it ended and of how long it took itself.
# Build first: cmake --build BUILD_DIR --target quenloft_startbench bare_tray_start
set -euo pipefail
command -v hyperfine >/dev/null || { echo "hyperfine is needed: apt-get install hyperfine" >&2; exit 1; }
build=$(realpath "$1")
runs=${2:-40}
repo=$(cd "$(dirname "$0")/../.." && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

# The machine may be shared: the figures mean little without the load they were taken under.
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

wine_run=("$repo/cmake/wine-run.sh" "$build/wine")
"${wine_run[@]}" --boot
export WINEPREFIX="$build/wine/prefix"
wineserver -p </dev/null >/dev/null 2>&1  # stays up between runs, so no run pays for starting it
out=$(mktemp -d)
trap '"${wine_run[@]}" --stop; rm -rf "$out"' EXIT

bare="$build/host/bare_tray_start.exe"
program="$build/host/quenloft_startbench.exe"

hyperfine --shell=none --warmup 3 --runs "$runs" --export-json "$out/wall.json" \
  -n bare "${wine_run[*]} $bare" -n program "${wine_run[*]} $program"

# Each process writes its step times to standard error as it ends, the whole start-up last.
# The two alternate, so that a change in the machine's load falls on both alike.
for run in $(seq "$runs"); do
  for name in bare program; do
    exe=$bare; [ "$name" = program ] && exe=$program
    # To a file, not a pipe: Wine's own helpers may inherit the descriptor and hold it open.
    "${wine_run[@]}" "$exe" </dev/null >/dev/null 2>"$out/stderr"
    tr -d '\r' <"$out/stderr" | grep ' after [0-9.]* ms$' >"$out/$name.$run" || true
  done
done

load_after=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$out" "$runs" "$load_before" "$load_after" <<'PY'
import json, re, statistics, sys, pathlib
out, runs = pathlib.Path(sys.argv[1]), int(sys.argv[2])
print(f"load average (1, 5, 15 min): before {sys.argv[3]}, after {sys.argv[4]}")

wall = {r["command"]: statistics.median(r["times"]) * 1000 for r in json.load(open(out / "wall.json"))["results"]}
print(f"wall clock, process start to exit (median): bare {wall['bare']:.1f} ms, program {wall['program']:.1f} ms, "
      f"ratio {wall['program'] / wall['bare']:.2f}x")

line = re.compile(r"^(.*) after ([0-9.]+) ms$")
def read(name):
    """Each run's steps, in order, as (step, ms since creation); runs that wrote nothing are left out."""
    result = []
    for run in range(1, runs + 1):
        steps = [(m[1], float(m[2])) for m in map(line.match, (out / f"{name}.{run}").read_text().splitlines()) if m]
        if steps:
            result.append(steps)
    return result

def median_ms(values):
    return f"{statistics.median(values):8.1f}" if values else "       -"

inside = {}
for name in ("bare", "program"):
    measured = read(name)
    if not measured:
        sys.exit(f"{name}: no run wrote its step times")
    inside[name] = statistics.median(steps[-1][1] for steps in measured)
    # The steps in the order of the first run; a step missing from a run is left out of its medians.
    order = [step for step, _ in measured[0]]
    if name == "program" and len(order) <= 2:
        sys.exit("program: none of the shell's start-up marks came through, only the benchmark's own two: "
                 "its build must link startup_step_recorded.cpp")
    ended = {step: [] for step in order}
    took = {step: [] for step in order}
    for steps in measured:
        previous = 0.0
        for step, ms in steps:
            if step in ended:
                ended[step].append(ms)
                took[step].append(ms - previous)
            previous = ms
    width = max(len(step) for step in order)
    print(f"\n{name}: where start-up goes, medians over {len(measured)} runs (ms since process creation)")
    print(f"  {'step':<{width}}  {'ended at':>8}  {'took':>8}")
    for step in order:
        print(f"  {step:<{width}}  {median_ms(ended[step])}  {median_ms(took[step])}")

ratio = inside["program"] / inside["bare"]
print(f"\ninside, from process creation to the end of set-up (median): bare {inside['bare']:.1f} ms, "
      f"program {inside['program']:.1f} ms, ratio {ratio:.2f}x (goal 1.2x: {'met' if ratio <= 1.2 else 'missed'})")
PY
