#include "overlay/confirm_hibernate.hpp"

#include "overlay/countdown.hpp"
#include "overlay/power_actions.hpp"

namespace quenloft {

CommandResult confirm_hibernate(appshell::App app, ActionGuard& guard) {
  cancel_countdown(app, guard.spent);
  return start_hibernate();
}

}  // namespace quenloft
