/*
 * Takes one snapshot of process ids, parent ids and start times, then walks down from the
 * browser's process to collect the ids whose windows stay. kept_processes matches children to
 * parents by id and follows a child only when it started no earlier than its parent.
 */
#include "window_closer/process_tree.hpp"

#include <tlhelp32.h>

#include <unordered_map>

#include "appshell/win32/handles.hpp"

namespace quenloft {
namespace {

std::optional<std::uint64_t> start_time_of(DWORD process_id) {
  const appshell::win32::UniqueHandle process =
      appshell::win32::own_handle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id));
  if (!process) return std::nullopt;
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) return std::nullopt;
  // Joins the two 32-bit halves into one count of 100-nanosecond ticks, so start times compare as
  // plain integers.
  return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

std::vector<ProcessEntry> take_process_snapshot() {
  std::vector<ProcessEntry> processes;
  const appshell::win32::UniqueHandle snapshot =
      appshell::win32::own_handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return processes;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    processes.push_back({entry.th32ProcessID, entry.th32ParentProcessID, std::nullopt});
  }
  // Start times are read after the whole list is taken, by opening each process in turn. A process
  // that has ended or refuses the query keeps nullopt.
  for (ProcessEntry& process : processes) process.created = start_time_of(process.id);
  return processes;
}

std::unordered_set<DWORD> kept_processes(const std::vector<ProcessEntry>& processes, DWORD own,
                                         std::optional<DWORD> browser) {
  std::unordered_set<DWORD> kept{own};
  if (!browser || *browser == 0) return kept;
  kept.insert(*browser);
  std::unordered_map<DWORD, const ProcessEntry*> by_id;
  std::unordered_multimap<DWORD, const ProcessEntry*> children_of;
  for (const ProcessEntry& process : processes) {
    by_id.emplace(process.id, &process);
    // A process naming itself as its parent is left out of the child map, so it never appears
    // among its own children.
    if (process.parent != process.id) children_of.emplace(process.parent, &process);
  }
  // Down from the browser; `kept` doubles as the visited set, so a cycle of reused ids ends.
  std::vector<const ProcessEntry*> to_visit;
  if (auto found = by_id.find(*browser); found != by_id.end()) to_visit.push_back(found->second);
  while (!to_visit.empty()) {
    const ProcessEntry* parent = to_visit.back();
    to_visit.pop_back();
    if (!parent->created) continue;
    const auto [first, last] = children_of.equal_range(parent->id);
    for (auto it = first; it != last; ++it) {
      const ProcessEntry* child = it->second;
      // A child whose start time is unknown or earlier than its parent's is not kept, and nothing
      // below it is reached through it.
      if (!child->created || *child->created < *parent->created) continue;
      if (kept.insert(child->id).second) to_visit.push_back(child);
    }
  }
  return kept;
}

}  // namespace quenloft
