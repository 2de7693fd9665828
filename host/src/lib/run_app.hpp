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
  const CommandBodies* command_bodies = &system_command_bodies();
  // Where a test keeps the built application: on the mock runtime `run` returns and the
  // application would otherwise end with start-up.
  std::optional<appshell::App>* keep_app = nullptr;

  static Startup real();
};

// The program's start-up. Returns only on a fatal failure: on a real runtime a running
// application ends the process from its event loop. (On the mock runtime, which tests give
// through `startup`, it also returns once the loop runs.)
std::optional<FatalStartup> run_app(const Startup& startup = Startup::real());

}  // namespace quenloft
