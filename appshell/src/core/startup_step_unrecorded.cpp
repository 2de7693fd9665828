// Alone in its file, so that a build that defines its own start-up mark never pulls this one
// (see appshell/startup_steps.hpp).

#include "appshell/startup_steps.hpp"

namespace appshell {

void startup_step_done(const char*) noexcept {}

}  // namespace appshell
