#include "win32/null_webview_engine.hpp"

namespace appshell::win32 {

NullWebview::NullWebview(WebviewSetup setup) {
  record_.url = std::move(setup.url);
  record_.init_scripts = std::move(setup.init_scripts);
}

Status NullWebview::eval(std::string_view script) {
  record_.evaluated_scripts.emplace_back(script);
  return {};
}

Result<std::unique_ptr<Webview>> NullWebviewEngine::create(HWND, WebviewSetup setup, WebviewHost&) {
  return std::unique_ptr<Webview>(std::make_unique<NullWebview>(std::move(setup)));
}

}  // namespace appshell::win32
