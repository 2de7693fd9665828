#include "window_closer/process_tree.hpp"

#include <tlhelp32.h>

#include <unordered_map>

#include "appshell/win32/handles.hpp"

namespace quenloft {
namespace {

// Parent ids may point at processes long gone, whose ids were handed out again; the walk
// stops after as many steps as no real process tree is deep.
constexpr int kMaxDepth = 64;

}  // namespace

bool is_same_or_descendant(DWORD process_id, DWORD ancestor) {
  if (process_id == ancestor) return true;
  if (process_id == 0) return false;
  const appshell::win32::UniqueHandle snapshot = appshell::win32::own_handle(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return false;
  std::unordered_map<DWORD, DWORD> parent_of;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    parent_of[entry.th32ProcessID] = entry.th32ParentProcessID;
  }
  DWORD at = process_id;
  for (int depth = 0; depth < kMaxDepth; ++depth) {
    const auto found = parent_of.find(at);
    if (found == parent_of.end() || found->second == 0 || found->second == at) return false;
    at = found->second;
    if (at == ancestor) return true;
  }
  return false;
}

}  // namespace quenloft
