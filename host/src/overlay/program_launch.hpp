#pragma once
// Starting a system program by bare name and leaving it to run on its own.

#include <span>
#include <string>
#include <string_view>

#include "overlay/command_error.hpp"

namespace quenloft {

// Looks `name` up in `search_folders` (see find_program) and starts it with the command
// line `"name" arg1 arg2 ...`. The child inherits this program's environment, current
// folder and standard handles; it is never waited for. Fails with "program not found"
// when no folder holds the program (nothing is started then), or with the system's text
// for the error of a start that failed.
CommandResult launch_program(std::string_view name, std::span<const std::string_view> arguments,
                             std::span<const std::wstring> search_folders);

}  // namespace quenloft
