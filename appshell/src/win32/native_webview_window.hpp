#pragma once
// A top-level window whose whole client area is one web view: the runtime's side of the
// core's appshell::WebviewWindow handle.

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "appshell/runtime.hpp"
#include "appshell/win32/handles.hpp"
#include "win32/monitors.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

// The window is never visible without its page: showing and focusing before the page is
// there are wishes, carried out once it is (hiding forgets them); a page that has not come
// within `page_bound` fails the web view for good, and a failed web view hides its window.
class NativeWebviewWindow final : public NativeWindow, private WebviewHost {
 public:
  // `events` may be null (nothing is reported then); it outlives the window.
  static Result<std::unique_ptr<NativeWindow>> create(const WindowSpec& spec,
                                                      const std::vector<ListedMonitor>& monitors, WebviewEngine& engine,
                                                      RuntimeEvents* events, std::chrono::milliseconds page_bound);
  // Destroys the window without reporting it: whoever drops the object knows it is gone.
  NativeWebviewWindow(const NativeWebviewWindow&) = delete;
  NativeWebviewWindow& operator=(const NativeWebviewWindow&) = delete;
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
  NativeWebviewWindow(std::string label, RuntimeEvents* events, bool activate_on_show,
                      std::chrono::milliseconds page_bound)
      : label_(std::move(label)), events_(events), activate_on_show_(activate_on_show), page_bound_(page_bound) {}
  static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void on_page_message(std::string_view page_url, std::string_view message) override;
  std::optional<ServedAsset> on_asset_request(std::string_view path) override;
  void on_page_ready() override;
  void on_document_replaced() override;
  void on_webview_failed() override;

  void await_page();
  void page_overdue();
  void reveal();
  void take_focus();

  std::string label_;
  RuntimeEvents* events_;
  bool activate_on_show_;
  std::chrono::milliseconds page_bound_;
  UniqueHwnd hwnd_;
  std::unique_ptr<Webview> webview_;
  bool page_ready_ = false;
  bool failed_ = false;
  bool wants_shown_ = false;
  bool wants_focus_ = false;
};

}  // namespace appshell::win32
