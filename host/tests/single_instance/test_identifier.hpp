#pragma once
// Identifiers for these tests alone: fresh for each use, so no test meets another's mutex or
// window, nor a running product's.

#include <windows.h>

#include <atomic>
#include <string>

namespace quenloft::testing {

inline std::string fresh_test_identifier() {
  static std::atomic<int> next{0};
  return "quenloft-si-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()) + "-" +
         std::to_string(next++);
}

}  // namespace quenloft::testing
