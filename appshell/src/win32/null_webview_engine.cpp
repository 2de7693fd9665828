#include "win32/null_webview_engine.hpp"

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

// What a translucent window lets through while its web view draws nothing of its own.
constexpr BYTE kTranslucentAlpha = 230;

}  // namespace

NullWebview::NullWebview(WebviewSetup setup) {
  record_.url = std::move(setup.url);
  record_.init_scripts = std::move(setup.init_scripts);
}

Status NullWebview::eval(std::string_view script) {
  record_.evaluated_scripts.emplace_back(script);
  return {};
}

Status NullWebviewEngine::make_transparent(HWND window) {
  const LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  // A layered window stays invisible until its layer is set.
  if (!SetLayeredWindowAttributes(window, 0, kTranslucentAlpha, LWA_ALPHA)) {
    return last_error("SetLayeredWindowAttributes");
  }
  return {};
}

Result<std::unique_ptr<Webview>> NullWebviewEngine::create(HWND, WebviewSetup setup, WebviewHost&) {
  return std::unique_ptr<Webview>(std::make_unique<NullWebview>(std::move(setup)));
}

}  // namespace appshell::win32
