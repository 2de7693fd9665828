#!/usr/bin/env bash
# check-release.sh [WINDOWS_BUILD_TREE]: makes the release zip of a built Windows tree
# (default build/windows) and fails unless it holds exactly the program's folder: the exe as
# it was built, Microsoft's loader as the WebView2 SDK has it, and a licence text, not
# empty, for each thing they carry.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build/windows}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

version=$(sed -n 's/^project(quenloft VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt's project()"
name=quenloft-$version-win64
zip=$tree/package/$name.zip
sdk=$(sed -n 's/^QUENLOFT_WEBVIEW2_SDK_DIR:PATH=//p' "$tree/CMakeCache.txt")
[ -n "$sdk" ] || fail "$tree is not a configured Windows tree"

rm -f "$zip"
cmake --build "$tree" --target package >/dev/null
[ -f "$zip" ] || fail "the package target made no $zip"

licenses="brotli nlohmann-json WebView2Loader mingw-w64-runtime"
expected=$( (
  echo "$name/quenloft.exe"
  echo "$name/WebView2Loader.dll"
  for license in $licenses; do echo "$name/licenses/$license.txt"; done
) | LC_ALL=C sort)
# The zip's files; its folder entries are implied by them.
actual=$(unzip -Z1 "$zip" | grep -v '/$' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2 || true
  fail "$zip does not hold exactly the expected files (< expected, > in the zip)"
fi

scratch=$(mktemp -d "$tree/release-check.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unzip -q "$zip" -d "$scratch"
folder=$scratch/$name
for license in $licenses; do
  [ -s "$folder/licenses/$license.txt" ] || fail "licenses/$license.txt in $zip is empty"
done
cmp "$folder/quenloft.exe" "$tree/host/quenloft.exe" ||
  fail "quenloft.exe in $zip is not the built $tree/host/quenloft.exe"
cmp "$folder/WebView2Loader.dll" "$sdk/build/native/x64/WebView2Loader.dll" ||
  fail "WebView2Loader.dll in $zip is not the SDK's x64 loader"
echo "PASS: $zip holds quenloft.exe as built, the SDK's loader and $(echo $licenses | wc -w) licences"
