#pragma once
// What the win32 runtime's engine that renders nothing (WebviewEngineKind::draws_nothing)
// recorded of a window's web view. For tests only: linked through appshell::win32_testing.

#include <optional>
#include <string>
#include <vector>

namespace appshell::win32::testing {

struct RecordedWebview {
  std::string url;
  std::vector<std::string> init_scripts;
  std::vector<std::string> evaluated_scripts;
};

// The record of the web view in the window `hwnd` (an HWND of this process), or nullopt when
// it is no web-view window of the shell or its engine records nothing.
std::optional<RecordedWebview> recorded_webview(void* hwnd);

}  // namespace appshell::win32::testing
