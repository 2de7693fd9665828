#pragma once
// The set-up step, and the two handlers the tray icon drives.

#include "appshell/app.hpp"
#include "appshell/tray.hpp"

namespace quenloft {

inline constexpr std::string_view kTrayTooltip = "Quenloft";

appshell::Status setup_app(appshell::App& app);
void handle_tray_menu_event(const appshell::App& app, const appshell::MenuEvent& event);
void handle_tray_icon_event(const appshell::TrayIcon& tray, const appshell::TrayIconEvent& event);

}  // namespace quenloft
