#pragma once
// The overlay window: a borderless, translucent, always-on-top web-view window exactly the
// size of one monitor. It is never held by a stored handle: every use looks it up by label.

#include <string_view>
#include <vector>

#include "appshell/app.hpp"

namespace quenloft {

inline constexpr std::string_view kOverlayLabel = "overlay-main";
inline constexpr std::string_view kOverlayPage = "overlay.html";

// Creates the window hidden on the primary monitor (else the first one). Tells the user
// nothing: without a monitor, or when the build fails, there is simply no window (a failed
// build is said to the debug output).
void create_overlay_window(const appshell::App& app);

// The overlay window if the shell has one: a list of zero or one window.
std::vector<appshell::WebviewWindow> overlay_windows(const appshell::App& app);

}  // namespace quenloft
