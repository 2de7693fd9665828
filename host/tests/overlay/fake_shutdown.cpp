// Stands in for the system's shutdown.exe in the tests: it records how it was started and
// powers nothing down. The record goes to QUENLOFT_FAKE_SHUTDOWN_DIR\record.txt as UTF-8
// lines: a marker, the full command line, the current folder. When
// QUENLOFT_FAKE_SHUTDOWN_HOLD names an event it waits for it first (at most 30 s), so a
// test can tell whether its launcher returned before the child finished.
#include <windows.h>

#include <string>

namespace {

std::wstring environment(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

}  // namespace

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

  // Written aside and renamed, so a reader never sees half a record.
  const std::wstring partial = folder + L"\\record.partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok) return 4;
  return MoveFileExW(partial.c_str(), (folder + L"\\record.txt").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
