#pragma once
// What the recording stand-ins for system programs share: they read their instructions from
// the environment and write each record aside first and then rename it, so that a test never
// reads half a record. Plain Win32 only: a stand-in links nothing of the program's.

#include <windows.h>

#include <string>

namespace quenloft::testing {

inline std::wstring environment(const wchar_t* name) {
  std::wstring value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  value.resize(length < value.size() ? length : 0);
  return value;
}

inline std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// Writes `record` to `partial`, then renames it to `final_path`. Returns the stand-in's exit
// code: 0, or 3 to 5 for the step that failed.
inline int write_record(const std::wstring& partial, const std::wstring& final_path, const std::string& record) {
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok) return 4;
  return MoveFileExW(partial.c_str(), final_path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}

}  // namespace quenloft::testing
