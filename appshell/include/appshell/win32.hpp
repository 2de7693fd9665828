#pragma once
// The real runtime: Win32 message loop, windows with their web views, monitors, the tray.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appshell/runtime.hpp"

namespace appshell::win32 {

// Everything runs on the thread that calls `run` (the thread that made the runtime's hidden
// window, before that).
std::unique_ptr<Runtime> make_runtime();

// The shell's hidden window (a tool window, never shown) owns the tray icons and takes the
// posted work. Its class name lets a process find its own hidden window; tray icons report
// through `kTrayCallbackMessage` in the NOTIFYICON_VERSION_4 form
// (lParam = MAKELPARAM(mouse message, icon id), wParam = MAKEWPARAM(cursor x, cursor y)), and
// also take the older form (wParam = icon id, lParam = mouse message).
inline constexpr wchar_t kMessageWindowClass[] = L"AppshellMessageWindow";
inline constexpr unsigned kTrayCallbackMessage = 0x8000 + 0x20;  // WM_APP + 0x20
// Web-view windows are of this class, their title the window's title.
inline constexpr wchar_t kWebviewWindowClass[] = L"AppshellWebviewWindow";

namespace testing {

// What the built-in engine, which renders nothing, recorded of a window's web view.
struct RecordedWebview {
  std::string url;
  std::vector<std::string> init_scripts;
  std::vector<std::string> evaluated_scripts;
};

// The record of the web view in the window `hwnd` (an HWND of this process), or nullopt when
// it is no web-view window of the shell or its engine records nothing.
std::optional<RecordedWebview> recorded_webview(void* hwnd);

}  // namespace testing
}  // namespace appshell::win32
