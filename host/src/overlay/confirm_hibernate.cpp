#include "overlay/confirm_hibernate.hpp"

#include "overlay/countdown.hpp"
#include "overlay/power_actions.hpp"

namespace quenloft {

CommandResult confirm_hibernate(const appshell::App& app, ActionGuard& guard) {
  return confirm_hibernate_with(app, guard, start_hibernate);
}

CommandResult confirm_hibernate_with(const appshell::App& app, ActionGuard& guard,
                                     const std::function<CommandResult()>& start) {
  // First, and whatever the start then does: a hibernating machine must not wake up to a
  // countdown that is still armed.
  cancel_countdown(app, guard.spent);
  return start();
}

}  // namespace quenloft
