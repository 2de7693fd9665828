#!/usr/bin/env bash
# Builds everything, checks the release zip, and runs every test: native unit tests, Windows
# tests under Wine (on a virtual display), the page tests in headless Chromium, and the
# end-to-end tests: the shipped program under Wine with its page in Chromium, on a virtual
# display of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-debian.sh
scripts/check-format.sh
scripts/build.sh
# The Windows tree once more, by clang over the same MinGW-w64 headers and libraries, so that
# code only GCC accepts fails here; its tests are not run (the GCC build's are). The linker's
# notes that GCC pads libstdc++'s type names where clang does not are dropped.
cmake --preset windows-clang >/dev/null
cmake --build --preset windows-clang 2>&1 | grep -v "duplicate section .* has different size"
# clang-tidy over the three trees' compile databases; a finding fails the run.
scripts/check-tidy.sh
scripts/check-release.sh

wine_root="$PWD/build/windows/wine"
stop_wine() { cmake/wine-run.sh "$wine_root" --stop; cmake/wine-run.sh "$PWD/build/e2e/wine" --stop; }
trap stop_wine EXIT

ctest --preset native
cmake/wine-run.sh "$wine_root" --boot
# Now and then a Wine test process stops answering until its timeout: short tests that had
# passed but did not end, beside the first tests of a fresh prefix, and once a launch beside a
# hung window. Such a test is run once more, and passes only if that run passes.
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --preset windows --repeat until-pass:2
npm test --silent
xvfb-run -a -s "-screen 0 1920x1080x24" npm run --silent test:e2e
