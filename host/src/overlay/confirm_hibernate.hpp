#pragma once
// The body of the command `confirm_hibernate`.

#include <functional>

#include "appshell/app.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/command_error.hpp"

namespace quenloft {

// Cancels the countdown (the guard is set, never claimed), then hibernates, every time it
// is called.
CommandResult confirm_hibernate(const appshell::App& app, ActionGuard& guard);
// The same with `start` in place of start_hibernate, so that tests can stand in for the
// system program and still run the real cancel.
CommandResult confirm_hibernate_with(const appshell::App& app, ActionGuard& guard,
                                     const std::function<CommandResult()>& start);

}  // namespace quenloft
