#pragma once
// The set-up step: the hidden overlay window, the tray icon with its menu, and the first
// countdown.

#include <string_view>

#include "appshell/app.hpp"

namespace quenloft {

inline constexpr std::string_view kTrayTooltip = "Quenloft";

appshell::Status setup_app(appshell::App& app);

}  // namespace quenloft
