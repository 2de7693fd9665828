#pragma once
// The one thread the program starts itself: it builds the application description.

#include <functional>

#include "appshell/result.hpp"

namespace quenloft {

// Starts `job` on a thread with an 8 MiB stack named for its job and joins it at once.
appshell::Status run_on_description_thread(std::function<void()> job);

}  // namespace quenloft
