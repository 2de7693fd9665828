# The WebView2 SDK from its NuGet package (see cmake/webview2-sdk.txt and
# scripts/restore-webview2-sdk.sh). Gives the interface target webview2::sdk (the headers)
# and QUENLOFT_WEBVIEW2_LOADER_DLL (Microsoft's x64 loader, shipped beside quenloft.exe) with
# QUENLOFT_WEBVIEW2_LICENSE, its licence.
# Without the restored, verified package the configure step stops: the program is never
# built without its web view.
include_guard(GLOBAL)

file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/webview2-sdk.txt" _wv2_version REGEX "^version=")
file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/webview2-sdk.txt" _wv2_sha512 REGEX "^sha512=")
string(REPLACE "version=" "" QUENLOFT_WEBVIEW2_VERSION "${_wv2_version}")
string(REPLACE "sha512=" "" _wv2_sha512 "${_wv2_sha512}")

set(QUENLOFT_WEBVIEW2_SDK_DIR "${PROJECT_SOURCE_DIR}/build/sdk/nuget/microsoft.web.webview2/${QUENLOFT_WEBVIEW2_VERSION}"
    CACHE PATH "The restored Microsoft.Web.WebView2 package")
set(_wv2_nupkg "${QUENLOFT_WEBVIEW2_SDK_DIR}/microsoft.web.webview2.${QUENLOFT_WEBVIEW2_VERSION}.nupkg")
if(EXISTS "${_wv2_nupkg}")
  file(SHA512 "${_wv2_nupkg}" _wv2_actual)
endif()
if(NOT EXISTS "${_wv2_nupkg}" OR NOT _wv2_actual STREQUAL _wv2_sha512
   OR NOT EXISTS "${QUENLOFT_WEBVIEW2_SDK_DIR}/build/native/include/WebView2.h")
  message(FATAL_ERROR
    "The WebView2 SDK (NuGet package Microsoft.Web.WebView2 ${QUENLOFT_WEBVIEW2_VERSION}) is missing "
    "or does not match its SHA-512 in ${QUENLOFT_WEBVIEW2_SDK_DIR}. Restore it with "
    "scripts/restore-webview2-sdk.sh (it needs the .NET SDK's 'dotnet'), or run scripts/setup-debian.sh.")
endif()

set(QUENLOFT_WEBVIEW2_LOADER_DLL "${QUENLOFT_WEBVIEW2_SDK_DIR}/build/native/x64/WebView2Loader.dll")
# The package's licence (its .nuspec names this file), which covers the loader. The package's
# NOTICE.txt is about the code generator in tools/, nothing of which ships.
set(QUENLOFT_WEBVIEW2_LICENSE "${QUENLOFT_WEBVIEW2_SDK_DIR}/LICENSE.txt")

# The SDK includes "EventToken.h"; MinGW-w64 ships it as eventtoken.h, and a case-sensitive
# file system tells them apart. A forwarding header in the build tree bridges the two.
set(_wv2_bridge "${CMAKE_BINARY_DIR}/_deps/webview2-case")
file(MAKE_DIRECTORY "${_wv2_bridge}")
file(CONFIGURE OUTPUT "${_wv2_bridge}/EventToken.h" CONTENT "#pragma once\n#include <eventtoken.h>\n")

add_library(webview2_sdk INTERFACE)
target_include_directories(webview2_sdk SYSTEM INTERFACE
  "${QUENLOFT_WEBVIEW2_SDK_DIR}/build/native/include" "${_wv2_bridge}")
add_library(webview2::sdk ALIAS webview2_sdk)
