#!/usr/bin/env bash
# Checks the format, builds everything, checks the release zip, and runs every test: native
# unit tests, Windows tests under Wine (on a virtual display), the page tests in headless
# Chromium, and the end-to-end tests: the shipped program under Wine with its page in
# Chromium, on a virtual display of their own; beside them, the clang build and clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/check-format.sh
scripts/build.sh
scripts/check-release.sh

# The clang build and clang-tidy keep the processor busy, while the Wine and browser tests
# mostly wait on windows and timers: the two run beside the tests at the lowest priority, so
# they take next to nothing from them, and the run ends with their verdict.
clang_log="$PWD/build/check-clang.log"
setsid nice -n 19 scripts/check-clang.sh >"$clang_log" 2>&1 &
clang_pid=$!

wine_root="$PWD/build/windows/wine"
finish() {
  kill -- -"$clang_pid" 2>/dev/null || true  # the whole group: clang-tidy runs in parallel
  cmake/wine-run.sh "$wine_root" --stop
  cmake/wine-run.sh "$PWD/build/e2e/wine" --stop
}
trap finish EXIT

ctest --preset native
cmake/wine-run.sh "$wine_root" --boot
# Now and then a Wine test process stops answering until its timeout: short tests that had
# passed but did not end, beside the first tests of a fresh prefix, and once a launch beside a
# hung window. Such a test is run once more, and passes only if that run passes.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset windows --repeat until-pass:2
npm test --silent
xvfb-run -a -s "-screen 0 1920x1080x24" npm run --silent test:e2e

echo "The clang build and clang-tidy (scripts/check-clang.sh):"
clang_status=0
wait "$clang_pid" || clang_status=$?
cat "$clang_log"
if [ "$clang_status" -ne 0 ]; then
  echo "scripts/check-clang.sh failed: the log above says what clang or clang-tidy found" >&2
  exit "$clang_status"
fi
