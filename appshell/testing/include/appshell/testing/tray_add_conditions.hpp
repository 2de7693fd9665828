#pragma once
// A notification area that refuses the win32 runtime's tray icons for a while, as one does
// that is not there yet. For tests only: linked through appshell::win32_testing.

#include <chrono>
#include <functional>

namespace appshell::win32::testing {

// Adding a tray icon fails while `refuse` answers true, and is tried again from a timer for
// `patience`, every `interval`; past it the process ends with exit code 101. Null `refuse`
// and the defaults (30 s, every 250 ms) are the real behaviour.
void set_tray_add_conditions(std::function<bool()> refuse, std::chrono::milliseconds patience,
                             std::chrono::milliseconds interval);

}  // namespace appshell::win32::testing
