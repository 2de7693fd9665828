#pragma once
// This test program launched again as a child process that runs one (disabled) test, with its
// standard output and error caught: the way tests observe what ends a process (exit codes,
// fail-fast, a second instance) without ending their own.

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

class ChildProcess {
 public:
  // Runs only the (disabled) test `test_name`; `extra` is put on the command line as it stands
  // (quote what needs it); an empty `directory` keeps the current one. `program` is a copy of
  // this test program elsewhere, to run it from another folder; empty for this one.
  explicit ChildProcess(const std::wstring& test_name, const std::wstring& extra = L"",
                        const std::wstring& directory = L"", const std::wstring& program = L"") {
    std::wstring command = quoted(program.empty() ? own_program() : program) + L" --gtest_filter=" + test_name +
                           L" --gtest_also_run_disabled_tests";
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
                                        directory.empty() ? nullptr : directory.c_str(), &si, &process_);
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
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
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
