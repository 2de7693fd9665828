#include "lib/setup_app.hpp"

#include "overlay/countdown.hpp"
#include "overlay/overlay_window.hpp"

namespace quenloft {

appshell::Status setup_app(appshell::App& app) {
  create_overlay_window(app);

  auto restart = appshell::MenuItem::with_id(app, "restart", "Restart", true, std::nullopt);
  if (!restart) return restart.error();
  auto quit = appshell::MenuItem::with_id(app, "quit", "Quit", true, std::nullopt);
  if (!quit) return quit.error();
  auto menu = appshell::Menu::with_items(app, {std::move(restart.value()), std::move(quit.value())});
  if (!menu) return menu.error();

  const auto& icon = app.context().default_window_icon;
  if (!icon) return appshell::make_error("the application description holds no default window icon");

  auto tray = appshell::TrayIconBuilder()
                  .icon(appshell::Image::copy_of(*icon))
                  .menu(std::move(menu.value()))
                  .show_menu_on_left_click(false)
                  .tooltip(std::string(kTrayTooltip))
                  .on_menu_event(handle_tray_menu_event)
                  .on_tray_icon_event(handle_tray_icon_event)
                  .build(app);
  if (!tray) return tray.error();

  start_countdown(app, CountdownAction::Shutdown);
  return {};
}

void handle_tray_menu_event(const appshell::App& app, const appshell::MenuEvent& event) {
  if (event.id == "quit") {
    app.exit(0);
  } else if (event.id == "restart") {
    start_countdown(app, CountdownAction::Restart);
  }
}

void handle_tray_icon_event(const appshell::TrayIcon& tray, const appshell::TrayIconEvent& event) {
  // The release of the left button, not the press: each release (also of a double click)
  // restarts the countdown, the double-click event itself is ignored.
  if (event.kind == appshell::TrayIconEvent::Kind::Click && event.button == appshell::MouseButton::Left &&
      event.button_state == appshell::MouseButtonState::Up) {
    start_countdown(tray.app(), CountdownAction::Shutdown);
  }
}

}  // namespace quenloft
