#!/usr/bin/env bash
# The Windows tree once more, by clang over the same MinGW-w64 headers and libraries, so that
# code only GCC accepts fails here (its tests are not run: the GCC build's are), then clang-tidy
# over the three trees' compile databases (scripts/check-tidy.sh). Build the other two trees
# first (scripts/build.sh). A compile error or a finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-clang >/dev/null
# The linker's notes that GCC pads libstdc++'s type names where clang does not are dropped.
cmake --build --preset windows-clang 2>&1 | { grep -v "duplicate section .* has different size" || true; }
scripts/check-tidy.sh
