#pragma once
// Start-up: assemble the application, build its description on a thread of its own, build
// the application and hand the main thread to the shell's event loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "appshell/app.hpp"
#include "lib/dispatch_command.hpp"

namespace quenloft {

// A fatal failure on the start-up road: its report goes to standard error and the process
// ends with exit code 101.
struct FatalStartup {
  std::string report;
};

// What start-up is made of; tests replace parts to reach the failure paths.
struct Startup {
  std::function<std::unique_ptr<appshell::Runtime>()> make_runtime;
  // Runs `job` on the description thread and waits for it; an error when the thread
  // cannot be started.
  std::function<appshell::Status(std::function<void()> job)> run_description_thread;
  std::function<std::optional<appshell::AppContext>(appshell::AssetTable)> build_description;
  std::function<appshell::AssetTable()> asset_table;
  const CommandBodies* command_bodies = &CommandBodies::real();
  // Where a test keeps the built application: on the mock runtime `run` returns and the
  // application would otherwise end with start-up.
  std::optional<appshell::App>* keep_app = nullptr;

  static Startup real();
};

// Returns only on a fatal failure; on a real runtime a running application ends the
// process from its event loop. (On the mock runtime it also returns once the loop runs.)
std::optional<FatalStartup> run_app_with(const Startup& startup);

// The program's start-up: never returns normally.
std::optional<FatalStartup> run_app();

// Starts `job` on a thread with an 8 MiB stack named for its job and joins it at once.
appshell::Status run_on_description_thread(std::function<void()> job);
// The same with another stack reservation: one that no system grants reaches the failure.
appshell::Status run_on_thread_with_stack(std::function<void()> job, std::size_t stack_bytes);

}  // namespace quenloft
