#!/usr/bin/env bash
# Fails when a C++ file of the repository is not as clang-format writes it with the
# repository's .clang-format; `clang-format -i FILE` puts one right.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.hpp' '*.h' '*.c' '*.cc' | xargs -0 clang-format --dry-run -Werror
