#pragma once
// Host side of the countdown: bring the overlay up and (re)start the page's countdown, or
// take it down and cancel. Every start and every cancel of the program goes through here.

#include <atomic>

#include "appshell/app.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/countdown_action.hpp"

namespace quenloft {

inline constexpr std::string_view kStartCountdownEvent = "start-countdown";
inline constexpr std::string_view kCancelCountdownEvent = "cancel-countdown";

// The event arguments for `start-countdown`: the name and the action's text as JSON.
appshell::EmitArgs serialize_countdown_action(std::string_view event, CountdownAction action);

void start_countdown(const appshell::App& app, CountdownAction action);
void cancel_countdown(const appshell::App& app, std::atomic<bool>& spent);

// The body of the command `cancel_shutdown`.
void cancel_shutdown(const appshell::App& app, ActionGuard& guard);

}  // namespace quenloft
