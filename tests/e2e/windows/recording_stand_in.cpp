// Stands in for a system program the end-to-end tests must never reach for real (shutdown,
// powershell): copied under that program's name, it records each start in a file of its own
// in QUENLOFT_E2E_RECORD_DIR and does nothing else. A file per start, so that a test sees
// how many starts there were, not only the last one.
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

std::wstring own_name() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  const auto slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  if (const auto dot = name.rfind(L'.'); dot != std::wstring::npos) name.resize(dot);
  return name;
}

}  // namespace

int main() {
  const std::wstring folder = environment(L"QUENLOFT_E2E_RECORD_DIR");
  if (folder.empty()) return 2;

  const std::string record = utf8(own_name()) + "\n" + utf8(GetCommandLineW()) + "\n";
  const std::wstring stem = folder + L"\\" + own_name() + L"-" + std::to_wstring(GetTickCount64()) + L"-" +
                            std::to_wstring(GetCurrentProcessId());

  // Written aside and renamed, so a reader never sees half a record.
  const std::wstring partial = stem + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  if (!ok) return 4;
  return MoveFileExW(partial.c_str(), (stem + L".start").c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 5;
}
