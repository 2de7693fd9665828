// The program's real start-up (description thread, plugins, build, set-up step with the
// overlay window and the tray icon) on the real runtime, ending right after the set-up step.

#include <memory>

#include "appshell/win32.hpp"
#include "exit_after_ready_runtime.hpp"
#include "lib/entry.hpp"
#include "lib/run_app.hpp"

int main() {
  quenloft::Startup startup = quenloft::Startup::real();
  startup.make_runtime = [] {
    return std::make_unique<quenloft::bench::ExitAfterReadyRuntime>(appshell::win32::make_runtime());
  };
  if (auto failure = quenloft::run_app(startup)) return quenloft::report_fatal(*failure);
  return 0;
}
