#include <windows.h>
#include <shellapi.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/win32_runtime.hpp"

namespace appshell::win32 {

Status Win32Runtime::open_url(std::string_view url) {
  const std::wstring target = to_wide(url);
  // ShellExecuteW reports success as a value above 32.
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return {};
  // The page is told the call's own result; the system's error is kept as the code.
  Error error = last_error("ShellExecuteW");
  error.description = "could not open " + std::string(url) + " (ShellExecuteW " + std::to_string(result) + ")";
  return error;
}

}  // namespace appshell::win32
