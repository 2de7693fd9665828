#pragma once
// The power actions. The program never powers the machine down itself: it starts the
// system's shutdown program with the matching arguments and does not wait for it.

#include "overlay/command_error.hpp"
#include "overlay/countdown_action.hpp"

namespace quenloft {

// Shuts down (CountdownAction::Shutdown) or restarts (any other value) at once.
CommandResult run_power_action(CountdownAction action);

// Hibernates. Cancelling the countdown beforehand is the caller's part.
CommandResult start_hibernate();

}  // namespace quenloft
