#pragma once
// The engine on the system web view (Microsoft Edge WebView2): one environment for the
// process, one controller per window, the page served from the shell's asset protocol.

#include <memory>

#include "appshell/win32.hpp"
#include "win32/webview2_environment.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class Webview2Engine final : public WebviewEngine {
 public:
  // `dialog` is told, once per start, when the runtime cannot be used.
  explicit Webview2Engine(MissingRuntimeDialog dialog)
      : environment_(std::make_shared<Webview2Environment>(std::move(dialog))) {}

  // The system web view does not draw into layered windows: the window is composed by DWM
  // with a glass frame over its whole client area instead.
  Status make_transparent(HWND window) override;
  Result<std::unique_ptr<Webview>> create(HWND window, WebviewSetup setup, WebviewHost& host) override;

 private:
  std::shared_ptr<Webview2Environment> environment_;
};

}  // namespace appshell::win32
