#pragma once
// Web-view windows: a native window whose whole content is one web view showing a page.
// The shell owns every window; handles find it again by label.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/geometry.hpp"
#include "appshell/result.hpp"

namespace appshell {

class App;
namespace detail {
struct AppInner;
struct EventCommands;
}  // namespace detail

// Everything a window is made from. Geometry is logical; the runtime converts it with the
// scale factor of the monitor the window lands on.
struct WindowSpec {
  std::string label;
  std::string url;  // the page, as the web view loads it
  std::string title;
  std::optional<LogicalPosition> position;
  std::optional<LogicalSize> inner_size;
  bool visible = true;
  bool transparent = false;
  bool decorations = true;
  bool shadow = true;
  bool resizable = true;
  bool always_on_top = false;
  bool skip_taskbar = false;
  bool focused = true;
  // Scripts run in every page before the page's own, in this order.
  std::vector<std::string_view> init_scripts;
  // The application the window belongs to, from its description (the shell fills these in):
  // an engine names what it tells the user and keeps its data by them.
  std::string app_name;
  std::string app_identifier;
};

class WebviewWindow {
 public:
  const std::string& label() const { return label_; }
  App app() const;

  Status show() const;
  Status hide() const;
  Status set_focus() const;
  // Fire and forget: the script's result is not awaited.
  Status eval(std::string_view script) const;
  // Asks the window to close, as the system's close would.
  Status close() const;
  // The process of the browser that renders the page (with its own child processes), once
  // the web view has one; nullopt before, for a window that is gone, or where none can say.
  std::optional<std::uint32_t> browser_process_id() const;

 private:
  friend class WebviewWindowBuilder;
  friend struct detail::AppInner;
  friend struct detail::EventCommands;
  friend class App;
  WebviewWindow(std::shared_ptr<detail::AppInner> inner, std::string label)
      : inner_(std::move(inner)), label_(std::move(label)) {}
  std::shared_ptr<detail::AppInner> inner_;
  std::string label_;
};

class WebviewWindowBuilder {
 public:
  // `page` is an application-relative path served from the embedded assets.
  WebviewWindowBuilder(const App& app, std::string label, std::string page);

  WebviewWindowBuilder& title(std::string title);
  WebviewWindowBuilder& position(double x, double y);
  WebviewWindowBuilder& inner_size(double width, double height);
  WebviewWindowBuilder& visible(bool v);
  WebviewWindowBuilder& transparent(bool v);
  WebviewWindowBuilder& decorations(bool v);
  WebviewWindowBuilder& shadow(bool v);
  WebviewWindowBuilder& resizable(bool v);
  WebviewWindowBuilder& always_on_top(bool v);
  WebviewWindowBuilder& skip_taskbar(bool v);
  WebviewWindowBuilder& focused(bool v);

  // Consumes the builder's settings.
  Result<WebviewWindow> build();

 private:
  std::shared_ptr<detail::AppInner> inner_;
  WindowSpec spec_;
};

}  // namespace appshell
