#pragma once
// The program's command handler: the seven commands a page of the application may call.

#include <functional>

#include "appshell/invoke.hpp"
#include "lib/command_error.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/countdown_action.hpp"

namespace quenloft {

// What the commands that reach outside the program do. The real ones are the default;
// tests put recorders in their place so that nothing shuts down, closes or deletes.
struct CommandBodies {
  std::function<CommandResult(CountdownAction)> run_power_action;
  // Only the start of the system program: `confirm_hibernate`'s cancel before it is the
  // real one in tests too.
  std::function<CommandResult()> start_hibernate;
  std::function<void()> close_all_open_windows;
  std::function<void()> free_up_space;

  static const CommandBodies& real();
};

// True when `call` named one of the seven commands (and was answered); false otherwise,
// and then nothing was done and the shell answers.
bool dispatch_command(appshell::Invoke call);
bool dispatch_command_with(appshell::Invoke call, const CommandBodies& bodies);

}  // namespace quenloft
