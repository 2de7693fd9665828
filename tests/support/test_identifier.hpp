#pragma once
// Identifiers for tests alone, fresh for each use: the single-instance plugin names its mutex
// and window after the identifier, so no test meets another's mutex or instance window (those
// stay alive in a test process), nor a running product's.

#include <windows.h>

#include <atomic>
#include <string>

namespace quenloft::testing {

inline std::string fresh_test_identifier() {
  static std::atomic<int> next{0};
  return "quenloft-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
         std::to_string(next++);
}

}  // namespace quenloft::testing
