#pragma once
// The notice the shell gives when the system web view cannot be used.

#include <string_view>

#include "appshell/win32.hpp"

namespace appshell::win32 {

inline constexpr std::string_view kWebviewRuntimeDownload = "https://developer.microsoft.com/microsoft-edge/webview2/";

// Titled with the product name; says what is missing, where to get it, and `error`.
MissingRuntimeNotice missing_runtime_notice(std::string_view app_name, std::string_view error);

}  // namespace appshell::win32
