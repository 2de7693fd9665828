#pragma once
// The one thread the program starts itself: it builds the application description.

#include <cstddef>
#include <functional>

#include "appshell/result.hpp"

namespace quenloft {

// Starts `job` on a thread with an 8 MiB stack named for its job and joins it at once.
appshell::Status run_on_description_thread(std::function<void()> job);
// The same with another stack reservation: one that no system grants reaches the failure.
appshell::Status run_on_thread_with_stack(std::function<void()> job, std::size_t stack_bytes);

}  // namespace quenloft
