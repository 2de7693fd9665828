#include "cleanup/elevated_launch.hpp"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "appshell/win32/wide_text.hpp"

namespace quenloft {

void launch_elevated_hidden(std::string_view verb, std::string_view file, std::string_view parameters) {
  const std::vector<wchar_t> wide_verb = appshell::win32::to_wide_string(verb);
  const std::vector<wchar_t> wide_file = appshell::win32::to_wide_string(file);
  const std::vector<wchar_t> wide_parameters = appshell::win32::to_wide_string(parameters);
  (void)ShellExecuteW(nullptr, wide_verb.data(), wide_file.data(), wide_parameters.data(), nullptr, SW_HIDE);
}

}  // namespace quenloft
