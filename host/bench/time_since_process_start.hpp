#pragma once
// How long ago this process was created, as the system counts it (so without the time the
// launcher took before that), written to standard error as "<what> after <ms> ms".

#include <windows.h>

#include <cstdio>

namespace quenloft::bench {

inline void report_time_since_process_start(const char* what) {
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  FILETIME now{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
  GetSystemTimePreciseAsFileTime(&now);
  auto ticks = [](FILETIME t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  std::fprintf(stderr, "%s after %.2f ms\n", what, static_cast<double>(ticks(now) - ticks(created)) / 10000.0);
  std::fflush(stderr);
}

}  // namespace quenloft::bench
