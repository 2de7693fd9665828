#include "lib/entry.hpp"

#include <windows.h>

#include <cstdio>
#include <exception>

#include "appshell/startup_steps.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"

namespace quenloft {

std::optional<FatalStartup> main() { return run_app(); }

int report_fatal(const FatalStartup& failure) {
  std::fprintf(stderr, "%s\n", failure.report.c_str());
  std::fflush(stderr);
  return kFatalExitCode;
}

void narrow_dll_search() {
  // The program is often started from a downloads folder: a DLL of a system name left there
  // would otherwise be loaded by the system's own libraries when they load theirs later. The
  // web view's loader is loaded by its full path.
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    appshell::win32::report_ignored(appshell::win32::last_error("SetDefaultDllDirectories"));
  }
}

int c_main(int, char**) { return run_entry(quenloft::main); }

int run_entry(std::optional<FatalStartup> (*body)()) {
  // Before anything can load a DLL by name.
  narrow_dll_search();
  appshell::startup_step_done("DLL search narrowed");
  // Then: awareness holds only for windows made after it, and the instance window
  // is made during the build, long before the shell's loop. Wine may refuse some levels;
  // the program runs either way.
  (void)appshell::win32::make_process_dpi_aware();
  appshell::startup_step_done("DPI awareness set");
  // The last line of defence, for an exception thrown where none may be (a noexcept
  // function, a destructor during unwinding): the same report and code as any other.
  std::set_terminate([] {
    if (std::current_exception()) appshell::end_with_fatal_report(appshell::describe_current_exception("the program"));
    appshell::end_with_fatal_report("the program was ended by std::terminate");
  });
  try {
    if (auto failure = body()) return report_fatal(*failure);
  } catch (...) {
    // Start-up (the build, the plugins' set-ups) runs here, on the main thread, before the
    // loop: what escapes it ends as a fatal failure.
    return report_fatal(FatalStartup{appshell::describe_current_exception("start-up")});
  }
  return 0;
}

}  // namespace quenloft
