/*
 * Set-up step handed to the builder. It creates the hidden overlay first, so that the countdown
 * started at the end has a window to show. It then adds the tray icon with its Restart and Quit
 * menu. A missing default icon or a failed tray build ends set-up with that error, before any
 * countdown starts.
 */
#include "lib/setup_app.hpp"

#include "appshell/startup_steps.hpp"
#include "lib/tray_handlers.hpp"
#include "overlay/countdown.hpp"
#include "overlay/overlay_window.hpp"

namespace quenloft {

appshell::Status setup_app(appshell::App& app) {
  create_overlay_window(app);

  // handle_tray_menu_event matches on these ids.
  appshell::Menu menu = appshell::Menu::with_items({
      appshell::MenuItem::with_id("restart", "Restart", true, std::nullopt),
      appshell::MenuItem::with_id("quit", "Quit", true, std::nullopt),
  });

  const auto& icon = app.context().default_window_icon;
  if (!icon) return appshell::make_error("the application description holds no default window icon");

  auto tray = appshell::TrayIconBuilder()
                  .icon(appshell::Image::copy_of(*icon))
                  .menu(std::move(menu))
                  .show_menu_on_left_click(false)
                  .tooltip(std::string(kTrayTooltip))
                  .on_menu_event(handle_tray_menu_event)
                  .on_tray_icon_event(handle_tray_icon_event)
                  .build(app);
  if (!tray) return tray.error();
  appshell::startup_step_done("tray icon added");

  start_countdown(app, CountdownAction::Shutdown);
  appshell::startup_step_done("countdown started");
  return {};
}

}  // namespace quenloft
