#pragma once
// Launches of this test program as child processes, with standard output and error caught;
// each child runs only `ChildLaunch.DISABLED_Run`, with the given extra arguments, in the
// given working directory.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace quenloft::testing {

inline std::wstring own_program() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

inline std::wstring quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

class ChildLaunch {
 public:
  inline static const std::wstring kFilter = L"--gtest_filter=ChildLaunch.DISABLED_Run";
  inline static const std::wstring kAlsoDisabled = L"--gtest_also_run_disabled_tests";

  // `extra` is put on the command line as it stands (quote what needs it).
  ChildLaunch(const std::wstring& extra, const std::wstring& directory) {
    std::wstring command = quoted(own_program()) + L" " + kFilter + L" " + kAlsoDisabled;
    if (!extra.empty()) command += L" " + extra;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end_, &write_end, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(read_end_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write_end;
    si.hStdError = write_end;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        directory.c_str(), &si, &process_);
    CloseHandle(write_end);
    if (!started) {
      CloseHandle(read_end_);
      throw std::runtime_error("CreateProcessW failed");
    }
    CloseHandle(process_.hThread);
    reader_ = std::thread([this] {
      char buffer[4096];
      DWORD got = 0;
      while (ReadFile(read_end_, buffer, sizeof buffer, &got, nullptr) && got > 0) output_.append(buffer, got);
    });
  }
  ChildLaunch(const ChildLaunch&) = delete;
  ChildLaunch& operator=(const ChildLaunch&) = delete;
  ~ChildLaunch() {
    (void)finish(30000);
    CloseHandle(process_.hProcess);
    CloseHandle(read_end_);
  }

  DWORD id() const { return process_.dwProcessId; }

  // Waits for the end (a child still running then is ended: it is ours) and its output;
  // returns the exit code, 255 for one that had to be ended.
  DWORD finish(DWORD timeout_ms = 60000) {
    if (!finished_) {
      if (WaitForSingleObject(process_.hProcess, timeout_ms) != WAIT_OBJECT_0) {
        TerminateProcess(process_.hProcess, 255);
        WaitForSingleObject(process_.hProcess, INFINITE);
      }
      GetExitCodeProcess(process_.hProcess, &exit_code_);
      if (reader_.joinable()) reader_.join();
      finished_ = true;
    }
    return exit_code_;
  }
  const std::string& output() {
    (void)finish();
    return output_;
  }

 private:
  PROCESS_INFORMATION process_{};
  HANDLE read_end_ = nullptr;
  std::thread reader_;
  std::string output_;
  DWORD exit_code_ = 0;
  bool finished_ = false;
};

}  // namespace quenloft::testing
