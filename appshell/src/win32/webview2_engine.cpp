#include "win32/webview2_engine.hpp"

#include <dwmapi.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/system_function.hpp"
#include "win32/webview2_webview.hpp"

namespace appshell::win32 {

Status Webview2Engine::make_transparent(HWND window) {
  static const auto extend_frame =
      system_function<decltype(DwmExtendFrameIntoClientArea)>(L"dwmapi.dll", "DwmExtendFrameIntoClientArea");
  const MARGINS whole_window{-1, -1, -1, -1};
  // Without composition (no DWM, as under some emulators) the page still shows, on the
  // window's black background; that is no reason to refuse the window.
  if (!extend_frame) return {};
  if (const HRESULT hr = extend_frame(window, &whole_window); FAILED(hr)) {
    report_ignored(system_error("DwmExtendFrameIntoClientArea", hr));
  }
  return {};
}

Result<std::unique_ptr<Webview>> Webview2Engine::create(HWND window, WebviewSetup setup, WebviewHost& host) {
  return Webview2Webview::create(window, std::move(setup), host, environment_);
}

}  // namespace appshell::win32
