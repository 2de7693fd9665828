#pragma once
// The processes whose windows the window closer keeps: the program's own, and the system web
// view's browser with the processes it started. Nothing else that the program started (a
// browser opened by a link, say) is kept: those are other programs to the user.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace quenloft {

struct ProcessEntry {
  DWORD id = 0;
  DWORD parent = 0;
  // When it was started (FILETIME ticks); nullopt when it cannot be read.
  std::optional<std::uint64_t> created;
};

// Every process of one system snapshot, with their start times.
std::vector<ProcessEntry> take_process_snapshot();

// `own` and, when given, `browser` with its descendants in `processes`. A parent id can
// name a process long gone whose id was handed out again: a process counts as started by
// its parent only when it started after it, both times known.
std::unordered_set<DWORD> kept_processes(const std::vector<ProcessEntry>& processes, DWORD own,
                                         std::optional<DWORD> browser);

}  // namespace quenloft
