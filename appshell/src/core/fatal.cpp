#include "appshell/fatal.hpp"
#include "appshell/result.hpp"

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

namespace appshell {

void end_with_fatal_report(std::string_view report) noexcept {
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(nullptr);
  // Not exit(): no static destructor or atexit handler of a half-broken process may run.
  std::_Exit(kFatalExitCode);
}

std::string describe_current_exception(std::string_view where) noexcept {
  // Building the text allocates; an allocation failure ends the process on its own path.
  std::string report = "unhandled exception in " + std::string(where) + ": ";
  try {
    throw;
  } catch (const std::exception& e) {
    report += e.what();
  } catch (...) {
    report += "an exception of unknown type";
  }
  return report;
}

}  // namespace appshell

namespace appshell::detail {

void wrong_side_of_result(const std::string* description) noexcept {
  end_with_fatal_report(description ? "a value was asked of a failed result: " + *description
                                    : std::string("an error was asked of a successful result"));
}

}  // namespace appshell::detail
