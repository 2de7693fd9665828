#pragma once
// The program's command handler: the seven commands a page of the application may call.

#include <cstdint>
#include <optional>

#include "appshell/invoke.hpp"
#include "overlay/action_guard.hpp"
#include "overlay/command_error.hpp"
#include "overlay/countdown_action.hpp"

namespace quenloft {

// What the commands that reach outside the program do: the one seam between the dispatcher
// and the system. Tests put recorders in its place so that nothing shuts down, closes or
// deletes.
class CommandBodies {
 public:
  virtual ~CommandBodies() = default;
  virtual CommandResult run_power_action(CountdownAction action) const = 0;
  // Only the start of the system program: `confirm_hibernate`'s cancel before it is the
  // real one in tests too.
  virtual CommandResult start_hibernate() const = 0;
  // `browser_process`: the calling page's browser, whose windows stay.
  virtual void close_all_open_windows(std::optional<std::uint32_t> browser_process) const = 0;
  // Runs on the program's work thread (JobThread), never on the main thread.
  virtual void free_up_space() const = 0;
};

// The real bodies: each calls the function of its own name, in overlay, window_closer and
// cleanup.
class SystemCommandBodies final : public CommandBodies {
 public:
  CommandResult run_power_action(CountdownAction action) const override;
  CommandResult start_hibernate() const override;
  void close_all_open_windows(std::optional<std::uint32_t> browser_process) const override;
  void free_up_space() const override;
};

const CommandBodies& system_command_bodies();

// True when `call` named one of the seven commands (and was answered, or will be: the
// clean-up's answer comes from the main thread once the work thread has done it); false
// otherwise, and then nothing was done and the shell answers.
bool dispatch_command(appshell::Invoke call);
bool dispatch_command_with(appshell::Invoke call, const CommandBodies& bodies);

}  // namespace quenloft
