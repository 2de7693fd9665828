// The start-up benchmark's own definition of the shell's start-up mark: an object file of
// the benchmark's exe, so the linker takes it before the empty one in the shell's library
// (see appshell/startup_steps.hpp). The shipped exe never links this file.

#include "appshell/startup_steps.hpp"
#include "step_times.hpp"

namespace appshell {

void startup_step_done(const char* step) noexcept { quenloft::bench::step_times().mark(step); }

}  // namespace appshell
