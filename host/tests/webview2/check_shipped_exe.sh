#!/bin/sh
# check_shipped_exe.sh <objdump> <quenloft.exe>: the exe loads WebView2Loader.dll at run time,
# by the full path it builds from its own folder, and does not import it (an imported loader
# would keep the program from starting at all on a machine without it); and it imports
# nothing but KnownDLLs.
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
# Every DLL the exe imports must be a KnownDLL: the loader maps those from the system's own
# section objects and never searches for them, so a DLL of such a name beside the exe is never
# taken. Any other import would be looked for in the exe's folder first. The list is the value
# names under HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of Windows 10
# and 11 (x64), without the WOW64 and emulation ones. The exe now imports kernel32, user32,
# gdi32, shell32, shcore, ole32 and msvcrt of them. Two more are safe without being listed:
# ntdll, which the kernel maps into every process before the loader runs, and the api-ms-win-*
# API sets, which the loader resolves from its own schema. dwmapi, uxtheme, version, dbghelp
# and the like are no KnownDLLs: reach them with appshell::win32::system_function.
known_dlls="advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32
msctf msvcrt normaliz nsi ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi
user32 wldap32 ws2_32"
imports=$("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name:[[:space:]]*//p' | tr -d '\r' | tr 'A-Z' 'a-z')
if [ -z "$imports" ]; then
  echo "FAIL: no imports found in $exe"
  exit 1
fi
for dll in $imports; do
  base=${dll%.dll}
  case "$base" in
    ntdll | api-ms-win-*) continue ;;
  esac
  if ! printf '%s\n' $known_dlls | grep -qx "$base"; then
    echo "FAIL: $exe imports $dll, which is not a KnownDLL (reach it at run time from System32)"
    exit 1
  fi
done
printf 'imports: %s\n' $imports
echo "PASS: $exe loads WebView2Loader.dll at run time and imports KnownDLLs only"
