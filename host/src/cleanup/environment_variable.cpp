#include "cleanup/environment_variable.hpp"

#include <windows.h>

#include <vector>

#include "appshell/win32/wide_text.hpp"

namespace quenloft {

std::optional<std::string> read_environment_variable(std::string_view name) {
  const std::vector<wchar_t> wide_name = appshell::win32::to_wide_string(name);
  std::vector<wchar_t> value(256);
  // The value may change between the size query and the read; ask again until it fits.
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name.data(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      return appshell::win32::from_wide(std::wstring_view(value.data(), length));
    }
    value.resize(length);
  }
}

}  // namespace quenloft
