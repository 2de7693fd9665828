#pragma once
// The power actions. The program never powers the machine down itself: it starts the
// system's shutdown program with the matching arguments and does not wait for it.

#include <functional>

#include "appshell/app.hpp"
#include "lib/command_error.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/countdown_action.hpp"

namespace quenloft {

// Shuts down (CountdownAction::Shutdown) or restarts (any other value) at once.
CommandResult run_power_action(CountdownAction action);

// Hibernates. Cancelling the countdown beforehand is the caller's part.
CommandResult start_hibernate();

// The body of the command `confirm_hibernate`: cancels the countdown (the guard is set, never
// claimed), then hibernates, every time it is called.
CommandResult confirm_hibernate(appshell::App app, ActionGuard& guard);
// The same with `start` in place of start_hibernate, so that tests can stand in for the
// system program and still run the real cancel.
CommandResult confirm_hibernate_with(appshell::App app, ActionGuard& guard, const std::function<CommandResult()>& start);

}  // namespace quenloft
