#pragma once
// The engine of a machine without a system web view: it keeps what a page would have been
// given and renders nothing, so the window shows its background.

#include <memory>

#include "appshell/testing/recorded_webview.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class NullWebview final : public Webview {
 public:
  explicit NullWebview(WebviewSetup setup);
  Status eval(std::string_view script) override;
  void resize(const RECT&) override {}
  void set_visible(bool) override {}
  void focus() override {}
  void set_scale(double) override {}
  const testing::RecordedWebview& record() const { return record_; }

 private:
  testing::RecordedWebview record_;
};

class NullWebviewEngine final : public WebviewEngine {
 public:
  // Nothing is drawn, so the window itself is made translucent as a whole.
  Status make_transparent(HWND window) override;
  Result<std::unique_ptr<Webview>> create(HWND window, WebviewSetup setup, WebviewHost& host) override;
};

}  // namespace appshell::win32
