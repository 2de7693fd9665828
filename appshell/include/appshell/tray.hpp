#pragma once
// Tray icons in the notification area, with an optional menu and event handlers.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "appshell/geometry.hpp"
#include "appshell/image.hpp"
#include "appshell/menu.hpp"
#include "appshell/result.hpp"

namespace appshell {

class App;
class TrayIcon;
namespace detail {
struct AppInner;
}

enum class MouseButton : std::uint8_t { Left, Right, Middle };
enum class MouseButtonState : std::uint8_t { Up, Down };

struct TrayIconEvent {
  enum class Kind : std::uint8_t { Click, DoubleClick, Enter, Move, Leave };
  Kind kind = Kind::Click;
  std::string id;
  LogicalPosition position;  // cursor, physical pixels as floating point
  PhysicalRect rect;         // the icon's rectangle
  MouseButton button = MouseButton::Left;
  MouseButtonState button_state = MouseButtonState::Up;  // clicks only
};

using MenuEventHandler = std::function<void(const App&, const MenuEvent&)>;
using TrayIconEventHandler = std::function<void(const TrayIcon&, const TrayIconEvent&)>;

// Everything a tray icon is made from; the runtime shows it.
struct TraySpec {
  std::string id;
  std::optional<Image> icon;
  std::optional<Menu> menu;
  bool show_menu_on_left_click = true;
  std::optional<std::string> tooltip;
};

class TrayIcon {
 public:
  const std::string& id() const { return id_; }
  App app() const;

 private:
  friend class TrayIconBuilder;
  friend struct detail::AppInner;
  TrayIcon(std::shared_ptr<detail::AppInner> inner, std::string id) : inner_(std::move(inner)), id_(std::move(id)) {}
  std::shared_ptr<detail::AppInner> inner_;
  std::string id_;
};

class TrayIconBuilder {
 public:
  TrayIconBuilder();  // the shell's default identifier
  explicit TrayIconBuilder(std::string id);

  TrayIconBuilder& icon(Image image);
  TrayIconBuilder& menu(Menu menu);
  TrayIconBuilder& show_menu_on_left_click(bool show);
  TrayIconBuilder& tooltip(std::string text);
  // Registers an application-wide menu handler: it receives every menu event of the app.
  TrayIconBuilder& on_menu_event(MenuEventHandler handler);
  TrayIconBuilder& on_tray_icon_event(TrayIconEventHandler handler);

  // Consumes the builder's settings.
  Result<TrayIcon> build(const App& app);

 private:
  TraySpec spec_;
  MenuEventHandler on_menu_;
  TrayIconEventHandler on_tray_;
};

}  // namespace appshell
