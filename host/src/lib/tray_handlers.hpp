#pragma once
// The two handlers the tray icon drives: its menu's items and clicks on the icon itself.

#include "appshell/app.hpp"
#include "appshell/tray.hpp"

namespace quenloft {

void handle_tray_menu_event(const appshell::App& app, const appshell::MenuEvent& event);
void handle_tray_icon_event(const appshell::TrayIcon& tray, const appshell::TrayIconEvent& event);

}  // namespace quenloft
