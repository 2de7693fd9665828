#include "lib/tray_handlers.hpp"

#include "overlay/countdown.hpp"

namespace quenloft {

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
