// The program's real start-up (description thread, plugins, build, set-up step with the
// overlay window and the tray icon) on the real runtime, ending right after the set-up step.
// The engine's creation is started, not awaited. Wine has no WebView2 runtime, so the engine
// tells the user so, in a message box shown from inside the set-up step that would wait for a
// person: here the notice is taken and dropped instead.

#include <memory>
#include <utility>

#include "appshell/win32.hpp"
#include "exit_after_ready_runtime.hpp"
#include "lib/entry.hpp"
#include "lib/run_app.hpp"

int main() {
  quenloft::Startup startup = quenloft::Startup::real();
  startup.make_runtime = [] {
    appshell::win32::RuntimeOptions options;
    options.missing_runtime_dialog = [](const appshell::win32::MissingRuntimeNotice&) {};
    return std::make_unique<quenloft::bench::ExitAfterReadyRuntime>(appshell::win32::make_runtime(std::move(options)));
  };
  if (auto failure = quenloft::run_app(startup)) return quenloft::report_fatal(*failure);
  return 0;
}
