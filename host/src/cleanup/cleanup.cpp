#include "cleanup/cleanup.hpp"

#include <string>

#include "cleanup/cleanup_folders.hpp"
#include "cleanup/elevated_launch.hpp"
#include "cleanup/purge_command.hpp"
#include "cleanup/recycle_bin.hpp"
#include "cleanup/working_set_trim.hpp"

namespace quenloft {

const CleanupSteps& CleanupSteps::real() {
  static const CleanupSteps steps{::quenloft::empty_recycle_bin, trim_all_working_sets, launch_elevated_hidden};
  return steps;
}

void free_up_space() { free_up_space_with(CleanupSteps::real()); }

void free_up_space_with(const CleanupSteps& steps) {
  clean_folders();
  steps.empty_recycle_bin();
  steps.trim_working_sets();
  // A refused elevation or a missing PowerShell goes unnoticed: the launch is not checked.
  // Without the system folder there is no PowerShell to trust.
  const std::string program = purge_program_path();
  if (!program.empty()) steps.launch_elevated(kPurgeVerb, program, purge_parameters());
}

}  // namespace quenloft
