#pragma once
// Runs of the recording stand-in for shutdown.exe: where it records, holding it back until
// the test lets it go, and reading what it recorded.

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "overlay/program_search.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft::testing {

struct FakeRecord {
  std::string marker;
  std::string command_line;
  std::string current_folder;
};

inline std::filesystem::path own_folder() {
  wchar_t buffer[MAX_PATH];
  return std::filesystem::path(std::wstring(buffer, GetModuleFileNameW(nullptr, buffer, MAX_PATH))).parent_path();
}

// The one check every test makes before it lets the product start anything: the search
// the product will run resolves to the stand-in beside this test program, never to a
// shutdown.exe of the system.
inline ::testing::AssertionResult resolves_to_fake() {
  const std::optional<std::wstring> found = find_program("shutdown", default_search_folders());
  const std::filesystem::path fake = own_folder() / "shutdown.exe";
  if (!found) return ::testing::AssertionFailure() << "no shutdown.exe found at all";
  std::error_code error;
  if (!std::filesystem::equivalent(std::filesystem::path(*found), fake, error)) {
    return ::testing::AssertionFailure() << "resolves to " << std::filesystem::path(*found).string() << ", not "
                                         << fake.string();
  }
  return ::testing::AssertionSuccess();
}

class FakeShutdownRun {
 public:
  FakeShutdownRun()
      : hold_name_(L"Local\\quenloft-fake-shutdown-" + std::to_wstring(GetCurrentProcessId())),
        hold_(CreateEventW(nullptr, TRUE, FALSE, hold_name_.c_str())) {
    SetEnvironmentVariableW(L"QUENLOFT_FAKE_SHUTDOWN_DIR", scratch_.path().c_str());
    SetEnvironmentVariableW(L"QUENLOFT_FAKE_SHUTDOWN_HOLD", hold_name_.c_str());
  }
  ~FakeShutdownRun() {
    release();
    SetEnvironmentVariableW(L"QUENLOFT_FAKE_SHUTDOWN_DIR", nullptr);
    SetEnvironmentVariableW(L"QUENLOFT_FAKE_SHUTDOWN_HOLD", nullptr);
    if (hold_ != nullptr) CloseHandle(hold_);
    // A stand-in still running would keep the scratch folder in use.
    wait_for_record(std::chrono::seconds(5));
  }
  FakeShutdownRun(const FakeShutdownRun&) = delete;
  FakeShutdownRun& operator=(const FakeShutdownRun&) = delete;

  const std::filesystem::path& folder() const { return scratch_.path(); }
  bool recorded() const { return std::filesystem::exists(record_file()); }
  void release() const {
    if (hold_ != nullptr) SetEvent(hold_);
  }

  // The launcher never waits for the child, so the record is polled for, within a bound.
  std::optional<FakeRecord> wait_for_record(std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
    // A record is whole when it has its three lines; under Wine a read can also meet the file
    // while the rename still holds it, and then comes back empty: read again.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      if (recorded()) {
        const std::string text = read_file(record_file());
        if (std::count(text.begin(), text.end(), '\n') >= 3) {
          std::istringstream lines(text);
          FakeRecord record;
          std::getline(lines, record.marker);
          std::getline(lines, record.command_line);
          std::getline(lines, record.current_folder);
          return record;
        }
      }
      if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

 private:
  std::filesystem::path record_file() const { return scratch_.path() / "record.txt"; }

  ScratchFolder scratch_;
  std::wstring hold_name_;
  HANDLE hold_ = nullptr;
};

}  // namespace quenloft::testing
