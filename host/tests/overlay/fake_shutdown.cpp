// Stands in for the system's shutdown.exe in the tests: it records how it was started and
// powers nothing down. The record goes to QUENLOFT_FAKE_SHUTDOWN_DIR\record.txt as UTF-8
// lines: a marker, the full command line, the current folder. When
// QUENLOFT_FAKE_SHUTDOWN_HOLD names an event it waits for it first (at most 30 s), so a
// test can tell whether its launcher returned before the child finished.
#include <windows.h>

#include <string>

#include "support/stand_in_record.hpp"

using quenloft::testing::environment;
using quenloft::testing::utf8;

int main() {
  const std::wstring folder = environment(L"QUENLOFT_FAKE_SHUTDOWN_DIR");
  if (folder.empty()) return 2;

  if (const std::wstring hold = environment(L"QUENLOFT_FAKE_SHUTDOWN_HOLD"); !hold.empty()) {
    if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, hold.c_str())) {
      WaitForSingleObject(event, 30000);
      CloseHandle(event);
    }
  }

  std::wstring cwd(32768, L'\0');
  cwd.resize(GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data()));
  const std::string record = "fake shutdown\n" + utf8(GetCommandLineW()) + "\n" + utf8(cwd) + "\n";

  return quenloft::testing::write_record(folder + L"\\record.partial", folder + L"\\record.txt", record);
}
