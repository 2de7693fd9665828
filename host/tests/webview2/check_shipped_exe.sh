#!/bin/sh
# check_shipped_exe.sh <objdump> <quenloft.exe>: the exe loads WebView2Loader.dll at run time,
# by the full path it builds from its own folder, and does not import it (an imported loader
# would keep the program from starting at all on a machine without it).
set -eu
objdump=$1
exe=$2
if "$objdump" -p "$exe" | grep -i "DLL Name: *WebView2Loader"; then
  echo "FAIL: $exe imports WebView2Loader.dll"
  exit 1
fi
# The file name, as the UTF-16 text the path is built from.
if ! LC_ALL=C grep -qaP 'W\x00e\x00b\x00V\x00i\x00e\x00w\x002\x00L\x00o\x00a\x00d\x00e\x00r\x00\.\x00d\x00l\x00l\x00' "$exe"; then
  echo "FAIL: $exe does not hold the name WebView2Loader.dll"
  exit 1
fi
# The entry points it takes from the loader, and the transport it gives every page.
for text in CreateCoreWebView2EnvironmentWithOptions GetAvailableCoreWebView2BrowserVersionString \
            window.chrome.webview; do
  if ! LC_ALL=C grep -qaF "$text" "$exe"; then
    echo "FAIL: $exe does not hold $text"
    exit 1
  fi
done
"$objdump" -p "$exe" | grep -i "DLL Name" | sed 's/^[[:space:]]*/imports: /'
echo "PASS: $exe loads WebView2Loader.dll at run time"
