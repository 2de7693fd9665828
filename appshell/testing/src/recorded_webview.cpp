/*
 * Finds the shell's window object behind an HWND and returns its web view's record only when that
 * web view is a NullWebview. Any other window or engine gives nullopt.
 */
#include "appshell/testing/recorded_webview.hpp"

#include "win32/native_webview_window.hpp"
#include "win32/null_webview_engine.hpp"

namespace appshell::win32::testing {

std::optional<RecordedWebview> recorded_webview(void* hwnd) {
  const NativeWebviewWindow* window = NativeWebviewWindow::from_handle(static_cast<HWND>(hwnd));
  if (!window) return std::nullopt;
  const auto* null_view = dynamic_cast<const NullWebview*>(window->webview());
  if (!null_view) return std::nullopt;
  return null_view->record();
}

}  // namespace appshell::win32::testing
