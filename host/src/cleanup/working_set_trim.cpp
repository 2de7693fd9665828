/*
 * Trims process working sets, either one by id or every id the system's process enumeration
 * returns. Each process is opened with the query and quota rights the trim needs, and a failed
 * trim is only reported.
 */
#include "cleanup/working_set_trim.hpp"

#include <psapi.h>

#include <string>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"
#include "appshell/win32/ignored_failure.hpp"

namespace quenloft {
namespace {

constexpr std::size_t kMaxProcesses = 4096;

}  // namespace

void trim_working_set(DWORD process_id) {
  // Id 0 is the System Idle Process, which cannot be opened.
  if (process_id == 0) return;
  const appshell::win32::UniqueHandle process =
      appshell::win32::own_handle(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_SET_QUOTA, FALSE, process_id));
  if (!process) return;
  if (!K32EmptyWorkingSet(process.get())) {
    const DWORD code = GetLastError();
    appshell::win32::report_ignored(
        appshell::win32::system_error("trimming the working set of process " + std::to_string(process_id), code));
  }
}

void trim_all_working_sets() {
  std::vector<DWORD> process_ids(kMaxProcesses, 0);
  DWORD bytes_returned = 0;
  if (!K32EnumProcesses(process_ids.data(), static_cast<DWORD>(process_ids.size() * sizeof(DWORD)), &bytes_returned)) {
    return;
  }
  // bytes_returned counts bytes, so 400 bytes mean 100 ids. When all 4096 slots fill, any further
  // processes are not seen.
  const std::size_t count = bytes_returned / sizeof(DWORD);
  for (std::size_t i = 0; i < count; ++i) trim_working_set(process_ids[i]);
}

}  // namespace quenloft
