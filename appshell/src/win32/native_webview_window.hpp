#pragma once
// A top-level window whose whole client area is one web view: the runtime's side of the
// core's appshell::WebviewWindow handle.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "appshell/runtime.hpp"
#include "appshell/win32/handles.hpp"
#include "win32/monitors.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class NativeWebviewWindow final : public NativeWindow, private WebviewHost {
 public:
  // `events` may be null (nothing is reported then); it outlives the window.
  static Result<std::unique_ptr<NativeWindow>> create(const WindowSpec& spec, const std::vector<ListedMonitor>& monitors,
                                                      WebviewEngine& engine, RuntimeEvents* events);
  // Destroys the window without reporting it: whoever drops the object knows it is gone.
  ~NativeWebviewWindow() override;

  Status show() override;
  Status hide() override;
  Status set_focus() override;
  Status eval(std::string_view script) override;
  Status close() override;
  std::optional<std::uint32_t> browser_process_id() const override {
    return webview_ ? webview_->browser_process_id() : std::nullopt;
  }

  // The shell's window behind `hwnd`, or nullptr.
  static NativeWebviewWindow* from_handle(HWND hwnd);
  const Webview* webview() const { return webview_.get(); }

 private:
  NativeWebviewWindow(std::string label, RuntimeEvents* events, bool activate_on_show)
      : label_(std::move(label)), events_(events), activate_on_show_(activate_on_show) {}
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void on_page_message(std::string_view page_url, std::string_view message) override;
  std::optional<ServedAsset> on_asset_request(std::string_view path) override;

  std::string label_;
  RuntimeEvents* events_;
  bool activate_on_show_;
  UniqueHwnd hwnd_;
  std::unique_ptr<Webview> webview_;
};

}  // namespace appshell::win32
