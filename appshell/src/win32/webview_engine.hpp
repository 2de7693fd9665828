#pragma once
// The seam between a shell window and whatever draws its page. A window asks its engine for
// one web view filling the window; the web view reports back through the host it was given.
// The built-in engine (null_webview_engine) renders nothing; an engine on the system's web
// view plugs in here, chosen in make_runtime.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/asset_protocol.hpp"
#include "appshell/result.hpp"

namespace appshell::win32 {

// What a web view reports to its window; calls arrive on the main thread.
class WebviewHost {
 public:
  virtual ~WebviewHost() = default;
  virtual void on_page_message(std::string_view page_url, std::string_view message) = 0;
  // A request of the application protocol (the path of the URL); nullopt is "not found".
  virtual std::optional<ServedAsset> on_asset_request(std::string_view path) = 0;
};

struct WebviewSetup {
  std::string url;
  std::vector<std::string> init_scripts;  // run in every page before its own, in order
  bool transparent = false;
};

class Webview {
 public:
  virtual ~Webview() = default;
  // Fire and forget.
  virtual Status eval(std::string_view script) = 0;
  // The window's client area changed.
  virtual void resize(const RECT& client) = 0;
};

class WebviewEngine {
 public:
  virtual ~WebviewEngine() = default;
  // `host` outlives the web view.
  virtual Result<std::unique_ptr<Webview>> create(HWND window, WebviewSetup setup, WebviewHost& host) = 0;
};

}  // namespace appshell::win32
