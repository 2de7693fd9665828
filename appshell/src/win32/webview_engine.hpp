#pragma once
// The seam between a shell window and whatever draws its page. A window asks its engine for
// one web view filling the window; the web view reports back through the host it was given.
// An engine may make its web view asynchronously: `create` then hands back a web view that
// keeps what it is told until it is ready. null_webview_engine renders nothing;
// webview2_engine runs the page on the system web view.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/asset_protocol.hpp"
#include "appshell/result.hpp"

namespace appshell::win32 {

// Where the shell's application protocol serves the embedded page files.
inline constexpr std::string_view kAppOrigin = "http://appshell.localhost";

// What a web view reports to its window; calls arrive on the main thread.
class WebviewHost {
 public:
  virtual ~WebviewHost() = default;
  virtual void on_page_message(std::string_view page_url, std::string_view message) = 0;
  // A request of the application protocol (the path of the URL); nullopt is "not found".
  virtual std::optional<ServedAsset> on_asset_request(std::string_view path) = 0;
  // The page is there: its first navigation, or the one after a reload, has completed.
  virtual void on_page_ready() = 0;
  // The page's document is being replaced (a reload, a new web view): until the new one is
  // ready the window has no page, and nothing of the old document carries over.
  virtual void on_document_replaced() = 0;
  // The web view failed for good and the user has been told: no page will come.
  virtual void on_webview_failed() = 0;
};

struct WebviewSetup {
  std::string url;
  std::vector<std::string> init_scripts;  // run in every page before its own, in order
  bool transparent = false;
  // Whose web view it is: the product name titles what the engine tells the user, and the
  // identifier names the engine's per-user data folder.
  std::string app_name;
  std::string app_identifier;
};

class Webview {
 public:
  virtual ~Webview() = default;
  // Fire and forget.
  virtual Status eval(std::string_view script) = 0;
  // The window's client area changed.
  virtual void resize(const RECT& client) = 0;
  // The window was shown or hidden.
  virtual void set_visible(bool visible) = 0;
  // The window took the keyboard focus: the page should have it.
  virtual void focus() = 0;
  // The window moved to a monitor of another DPI (physical pixels per logical pixel).
  virtual void set_scale(double scale) = 0;
  // The web view could not be made and never will be: its window has nothing to show.
  virtual bool failed() const { return false; }
  // The browser process behind the page, once there is one.
  virtual std::optional<std::uint32_t> browser_process_id() const { return std::nullopt; }
  // Whether the page is there now; a web view whose page comes later reports on_page_ready.
  virtual bool page_ready() const { return true; }
  // The window waited long enough: the web view fails for good, and the user is told `why`.
  virtual void give_up(std::string_view /*why*/) {}
};

class WebviewEngine {
 public:
  virtual ~WebviewEngine() = default;
  // How the window of a transparent web view lets the desktop through; called once, after
  // the window is made and before `create`.
  virtual Status make_transparent(HWND window) = 0;
  // `host` outlives the web view.
  virtual Result<std::unique_ptr<Webview>> create(HWND window, WebviewSetup setup, WebviewHost& host) = 0;
};

}  // namespace appshell::win32
