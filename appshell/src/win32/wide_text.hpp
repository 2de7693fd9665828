#pragma once
// UTF-8 inside, UTF-16 at each Win32 call.

#include <string>
#include <string_view>

#include "appshell/wide_text.hpp"

namespace appshell::win32 {

// The last Win32 error of `what`, as the shell reports it.
std::string last_error_text(std::string_view what);
// The system's description of an error code (empty when it has none).
std::string system_message(unsigned long code);

}  // namespace appshell::win32
