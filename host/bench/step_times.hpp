#pragma once
// When each step of start-up ended, as the time since this process was created (as the
// system counts it, so without the time the launcher took before that). The marks are kept in
// memory while start-up runs, since writing each out as it comes would add to the steps they
// time, and are written to standard error once at the end, one "<step> after <ms> ms" a line,
// the last line being the whole start-up.

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdio>

namespace quenloft::bench {

class StepTimes {
 public:
  // `step` is a string literal. Marks beyond the capacity are dropped, not written over.
  void mark(const char* step) noexcept {
    if (count_ == marks_.size()) return;
    Mark& m = marks_[count_++];
    m.step = step;
    GetSystemTimePreciseAsFileTime(&m.at);
  }

  void write() const {
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    for (std::size_t i = 0; i < count_; ++i) {
      const double ms = static_cast<double>(ticks(marks_[i].at) - ticks(created)) / 10000.0;
      std::fprintf(stderr, "%s after %.2f ms\n", marks_[i].step, ms);
    }
    std::fflush(stderr);
  }

 private:
  struct Mark {
    const char* step = nullptr;
    FILETIME at{};
  };
  static unsigned long long ticks(FILETIME t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  }

  std::array<Mark, 32> marks_{};
  std::size_t count_ = 0;
};

// The process's one record.
inline StepTimes& step_times() {
  static StepTimes times;
  return times;
}

}  // namespace quenloft::bench
