/*
 * Turns each power action into arguments for the system's shutdown program and starts that program
 * through launch_program, searching the default folders.
 */
#include "overlay/power_actions.hpp"

#include <array>
#include <string_view>

#include "overlay/program_launch.hpp"
#include "overlay/program_search.hpp"

namespace quenloft {
namespace {

constexpr std::string_view kShutdownProgram = "shutdown";

CommandResult start_shutdown_program(std::span<const std::string_view> arguments) {
  return launch_program(kShutdownProgram, arguments, default_search_folders());
}

}  // namespace

CommandResult run_power_action(CountdownAction action) {
  // "/t 0": no grace period of the system's own; the countdown was it.
  const std::array<std::string_view, 3> arguments = {action == CountdownAction::Shutdown ? "/s" : "/r", "/t", "0"};
  return start_shutdown_program(arguments);
}

CommandResult start_hibernate() {
  constexpr std::array<std::string_view, 1> kArguments = {"/h"};
  return start_shutdown_program(kArguments);
}

}  // namespace quenloft
