#include "appshell/win32/system_function.hpp"

#include <string>

namespace appshell::win32 {

FARPROC system_export(const wchar_t* dll, const char* name) {
  // By full path: a bare name would be answered with any module of that name already loaded,
  // wherever it came from. Its own dependencies come from the system folder too.
  std::wstring path(MAX_PATH, L'\0');
  const UINT length = GetSystemDirectoryW(path.data(), static_cast<UINT>(path.size()));
  if (length == 0 || length >= path.size()) return nullptr;
  path.resize(length);
  path += L'\\';
  path += dll;
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace appshell::win32
