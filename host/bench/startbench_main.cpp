// The program's real start-up (the entry's DLL and DPI set-up, description thread, plugins,
// build, set-up step with the overlay window and the tray icon) on the real runtime, ending
// right after the set-up step, with the time each step ended. The engine's creation is
// started, not awaited. Wine has no WebView2 runtime, so the engine tells the user so, in a
// message box shown from the loop once the set-up step is done, which would wait for a
// person: here the notice is taken and dropped instead.

#include <memory>
#include <optional>
#include <utility>

#include "appshell/win32.hpp"
#include "exit_after_ready_runtime.hpp"
#include "lib/entry.hpp"
#include "lib/run_app.hpp"
#include "step_times.hpp"

namespace {

std::optional<quenloft::FatalStartup> run_to_the_end_of_setup() {
  quenloft::Startup startup = quenloft::Startup::real();
  startup.make_runtime = [] {
    appshell::win32::RuntimeOptions options;
    options.missing_runtime_dialog = [](const appshell::win32::MissingRuntimeNotice&) {};
    return std::make_unique<quenloft::bench::ExitAfterReadyRuntime>(appshell::win32::make_runtime(std::move(options)));
  };
  return quenloft::run_app(startup);
}

}  // namespace

int main() {
  quenloft::bench::step_times().mark("main reached");
  return quenloft::run_entry(run_to_the_end_of_setup);
}
