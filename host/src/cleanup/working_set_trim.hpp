#pragma once
// Giving back the memory that processes hold but do not use right now.

#include <windows.h>

namespace quenloft {

// Trims the working set of one process. Id 0 and processes that cannot be opened are
// skipped; a failed trim is ignored.
void trim_working_set(DWORD process_id);

// Trims every process the system lists, up to the first 4096, this one included.
void trim_all_working_sets();

}  // namespace quenloft
