#pragma once
// A window's web view on the system web view. It exists at once; the runtime's controller
// and core web view come later (environment, then controller, then the scripts, then the
// page), and until the page has loaded what the window tells it waits in a PendingWebview.
// Every callback of the runtime holds only a weak reference to the view's state, so one
// arriving after the window is gone does nothing.

#include <memory>

#include "win32/webview2_environment.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class Webview2View;

class Webview2Webview final : public Webview {
 public:
  // Starts the creation; an error when the environment cannot be had at all.
  static Result<std::unique_ptr<Webview>> create(HWND window, WebviewSetup setup, WebviewHost& host,
                                                 std::shared_ptr<Webview2Environment> environment);
  // Closes the controller: the window is still there.
  Webview2Webview(const Webview2Webview&) = delete;
  Webview2Webview& operator=(const Webview2Webview&) = delete;
  ~Webview2Webview() override;

  Status eval(std::string_view script) override;
  void resize(const RECT& client) override;
  void set_visible(bool visible) override;
  void focus() override;
  void set_scale(double scale) override;
  bool failed() const override;
  std::optional<std::uint32_t> browser_process_id() const override;
  bool page_ready() const override;
  void give_up(std::string_view why) override;

 private:
  explicit Webview2Webview(std::shared_ptr<Webview2View> view) : view_(std::move(view)) {}
  std::shared_ptr<Webview2View> view_;
};

}  // namespace appshell::win32
