#include "cleanup/elevated_launch.hpp"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/com_apartment.hpp"

namespace quenloft {

void launch_elevated_hidden(std::string_view verb, std::string_view file, std::string_view parameters) {
  const std::vector<wchar_t> wide_verb = appshell::win32::to_wide_string(verb);
  const std::vector<wchar_t> wide_file = appshell::win32::to_wide_string(file);
  const std::vector<wchar_t> wide_parameters = appshell::win32::to_wide_string(parameters);
  const ComApartment apartment;
  SHELLEXECUTEINFOW request{};
  request.cbSize = sizeof request;
  // The shell may hand the verb to a COM handler. NOASYNC: the apartment ends right after
  // the call, so the call waits out the consent prompt; it runs on the work thread, where
  // that keeps nobody waiting. NO_UI: a missing program or a refused elevation goes
  // unnoticed, as the command promises.
  request.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  request.lpVerb = wide_verb.data();
  request.lpFile = wide_file.data();
  request.lpParameters = wide_parameters.data();
  request.nShow = SW_HIDE;
  if (!ShellExecuteExW(&request)) {
    appshell::win32::report_ignored(appshell::win32::last_error("ShellExecuteExW(" + std::string(verb) + ")"));
  }
}

}  // namespace quenloft
