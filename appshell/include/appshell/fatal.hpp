#pragma once
// The end of a process on a failure nothing can recover from: the report goes to standard
// error and the process ends with exit code 101, without the exit event or any clean-up.
//
// Exceptions never cross the shell's interfaces, and must never unwind through a frame of
// the system's (a window procedure, a thread's entry): where the shell calls code that may
// throw, it calls it through `run_guarded`, which turns an escaping exception into this end.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace appshell {

inline constexpr int kFatalExitCode = 101;

[[noreturn]] void end_with_fatal_report(std::string_view report) noexcept;

// "<where>: <what the exception says>", for the exception being handled.
std::string describe_current_exception(std::string_view where) noexcept;

// Runs `f`; an exception that escapes it ends the process with its report.
template <class F>
decltype(auto) run_guarded(std::string_view where, F&& f) noexcept {
  try {
    return std::forward<F>(f)();
  } catch (...) {
    end_with_fatal_report(describe_current_exception(where));
  }
}

}  // namespace appshell
