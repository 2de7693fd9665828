#pragma once
// The real runtime: Win32 message loop, windows with their web views, monitors, the tray.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "appshell/runtime.hpp"

namespace appshell::win32 {

// What the shell tells the user when the system web view cannot be used, so that no page can
// be shown: the product name as the title, and the whole text.
struct MissingRuntimeNotice {
  std::string title;
  std::string text;
};
// Told once per start at most. The real program's shows a message box; tests read it.
using MissingRuntimeDialog = std::function<void(const MissingRuntimeNotice&)>;

// The message box the real program shows.
void show_missing_runtime_dialog(const MissingRuntimeNotice& notice);

enum class WebviewEngineKind {
  // The system web view (Microsoft Edge WebView2), through WebView2Loader.dll beside the exe.
  system,
  // Renders nothing and records what a page would have been given: for tests without a page.
  draws_nothing,
};

struct RuntimeOptions {
  WebviewEngineKind engine = WebviewEngineKind::system;
  MissingRuntimeDialog missing_runtime_dialog = show_missing_runtime_dialog;
  // How long a window waits for its page (and again after a reload) before its web view
  // fails for good: the window then stays hidden and the user is told.
  std::chrono::milliseconds page_load_bound = std::chrono::seconds(30);
};

// Everything runs on the thread that calls `run` (the thread that made the runtime's hidden
// window, before that). make_runtime() is the real program's: the system web view.
std::unique_ptr<Runtime> make_runtime();
std::unique_ptr<Runtime> make_runtime(RuntimeOptions options);

// Asks for per-monitor DPI awareness (v2, else v1, else system-wide) for the whole process.
// It holds only for windows made after it, so a program calls it first thing, before any
// window of its own or of a library's exists. Returns whether any level was granted; a
// process that is already aware, or a system that refuses, is no error.
bool make_process_dpi_aware();

// The shell's hidden window (a tool window, never shown) owns the tray icons and takes the
// posted work. Its class name lets a process find its own hidden window; tray icons report
// through `kTrayCallbackMessage` in the NOTIFYICON_VERSION_4 form
// (lParam = MAKELPARAM(mouse message, icon id), wParam = MAKEWPARAM(cursor x, cursor y)), and
// also take the older form (wParam = icon id, lParam = mouse message).
inline constexpr wchar_t kMessageWindowClass[] = L"AppshellMessageWindow";
inline constexpr unsigned kTrayCallbackMessage = 0x8000 + 0x20;  // WM_APP + 0x20
// Web-view windows are of this class, their title the window's title.
inline constexpr wchar_t kWebviewWindowClass[] = L"AppshellWebviewWindow";

}  // namespace appshell::win32
