#pragma once
// The process's one WebView2 environment (its browser processes and user-data folder),
// shared by every web view. It is made on first need, asynchronously; a web view waits for
// it, and asks for a new one when the browser behind the old one has gone.

#include <windows.h>

#include <WebView2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appshell/result.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/com_ptr.hpp"
#include "win32/missing_runtime_dialog.hpp"
#include "win32/webview2_loader.hpp"

namespace appshell::win32 {

class Webview2Environment final : public std::enable_shared_from_this<Webview2Environment> {
 public:
  // An environment or the error of why there is none.
  using Ready = std::function<void(Result<ComPtr<ICoreWebView2Environment>>)>;

  explicit Webview2Environment(MissingRuntimeDialog dialog) : dialog_(std::move(dialog)) {}

  // Starts making the environment for the application `app_identifier` unless there is
  // one or it is on its way. What fails at once (no loader, no runtime, the call refused)
  // comes back here and is told to the user; nothing is ever made then.
  Status start(const std::string& app_name, const std::string& app_identifier);
  // `ready` runs once, at once when the environment exists (or has failed), else when it
  // comes; on the main thread either way.
  void when_ready(Ready ready);
  // The browser of `dead` has gone: the next start makes a new environment.
  void forget(ICoreWebView2Environment* dead);

  // Tells the user once per start what stands in the way of the web view (`missing`: the
  // loader beside the exe, the runtime, or a web view that failed) and the error.
  void tell_user(const std::string& app_name, MissingPiece missing, const std::string& error);

 private:
  void finish(const Result<ComPtr<ICoreWebView2Environment>>& outcome);

  MissingRuntimeDialog dialog_;
  bool told_ = false;
  bool com_ready_ = false;
  std::optional<Webview2Loader> loader_;
  std::optional<Error> failure_;  // once set, the runtime is not tried again
  bool creating_ = false;
  unsigned generation_ = 0;  // which request a completion answers
  ComPtr<ICoreWebView2Environment> environment_;
  std::vector<Ready> waiting_;
};

}  // namespace appshell::win32
