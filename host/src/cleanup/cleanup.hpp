#pragma once
// The free-space command: empties the temporary and cache folders, deletes Explorer's
// thumbnail cache, empties the recycle bin, trims working sets and starts the elevated
// Windows Update purge. Every failure is ignored; the command always succeeds.

#include <functional>
#include <string_view>

namespace quenloft {

// The steps that reach beyond the folders named by the environment. Tests replace them so
// that nothing outside a scratch folder is touched.
struct CleanupSteps {
  std::function<void()> empty_recycle_bin;
  std::function<void()> trim_working_sets;
  // verb, file and parameters as UTF-8; started hidden and never waited for.
  std::function<void(std::string_view verb, std::string_view file, std::string_view parameters)> launch_elevated;

  // The system's own: the recycle bins of all drives, every process that can be opened,
  // ShellExecuteExW.
  static const CleanupSteps& real();
};

void free_up_space();
void free_up_space_with(const CleanupSteps& steps);

}  // namespace quenloft
