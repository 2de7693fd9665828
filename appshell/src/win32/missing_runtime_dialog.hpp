#pragma once
// The notice the shell gives when the system web view cannot be used.

#include <string_view>

#include "appshell/win32.hpp"

namespace appshell::win32 {

inline constexpr std::string_view kWebviewRuntimeDownload = "https://developer.microsoft.com/microsoft-edge/webview2/";

// What stands in the way; each asks the user for something else.
enum class MissingPiece {
  // WebView2Loader.dll is not beside the exe: a file of the program's own, which installing
  // the runtime does not bring back.
  loader_missing,
  // It is there but does not load or lacks its entry points: damaged, or not the x64 one.
  loader_broken,
  // The loader is fine: the runtime is not installed, or could not be started.
  runtime,
  // The runtime was found, but its web view did not show the page in time, could not be
  // made transparent, or kept failing.
  web_view,
};

// Titled with the product name; says what is missing, what to do about it, and `error`.
MissingRuntimeNotice missing_runtime_notice(std::string_view app_name, MissingPiece missing, std::string_view error);

}  // namespace appshell::win32
