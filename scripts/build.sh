#!/usr/bin/env bash
# Builds both trees: the native one (build-time tools, portable tests) and the Windows one.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build --preset native
cmake --preset windows >/dev/null
cmake --build --preset windows
