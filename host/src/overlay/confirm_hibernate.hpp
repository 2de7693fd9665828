#pragma once
// The body of the command `confirm_hibernate`.

#include "appshell/app.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/command_error.hpp"

namespace quenloft {

// Cancels the countdown (the guard is set, never claimed), then hibernates, every time it
// is called.
CommandResult confirm_hibernate(appshell::App app, ActionGuard& guard);

}  // namespace quenloft
