#include "cleanup/clear_open_folder.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/file_disposition.hpp"
#include "cleanup/folder_entries.hpp"
#include "cleanup/open_in_folder.hpp"

namespace quenloft {
namespace {

bool has(DWORD attributes, DWORD flag) { return (attributes & flag) != 0; }

// A folder being emptied; it is deleted once its last entry has been dealt with. Kept on a
// stack of our own rather than the call stack: a tree opened through handles may go deeper
// than any path could.
struct OpenFolder {
  appshell::win32::UniqueHandle handle;
  std::vector<FolderEntry> entries;
  std::size_t next = 0;
  DWORD attributes = 0;
  std::wstring name;
};

void notify(const FolderWalkHook& hook, FolderWalkStep step, const FolderEntry& entry) {
  if (hook) hook(step, entry.name);
}

// What cannot be deleted (in use, refused) stays, and the walk goes on with the rest.
void delete_or_report(HandleDeleter& delete_entry, HANDLE handle, DWORD attributes, std::wstring_view name) {
  if (delete_entry(handle, attributes)) return;
  const DWORD code = GetLastError();
  appshell::win32::report_ignored(appshell::win32::system_error("deleting " + appshell::win32::from_wide(name), code));
}

}  // namespace

void clear_open_folder(HANDLE top, const FolderWalkHook& hook) {
  std::optional<std::vector<FolderEntry>> top_entries = list_folder_entries(top);
  if (!top_entries) return;
  HandleDeleter delete_entry;
  std::vector<OpenFolder> stack;
  stack.push_back(OpenFolder{appshell::win32::UniqueHandle(), std::move(*top_entries), 0, 0, {}});

  while (!stack.empty()) {
    OpenFolder& current = stack.back();
    if (current.next == current.entries.size()) {
      // The top has no handle of its own here: it stays.
      if (current.handle) delete_or_report(delete_entry, current.handle.get(), current.attributes, current.name);
      stack.pop_back();
      continue;
    }
    const FolderEntry entry = std::move(current.entries[current.next++]);
    const HANDLE parent = current.handle ? current.handle.get() : top;

    notify(hook, FolderWalkStep::Listed, entry);
    std::optional<OpenedEntry> opened =
        open_in_folder(parent, entry.name, has(entry.attributes, FILE_ATTRIBUTE_DIRECTORY));
    if (!opened) continue;

    // The handle is the link itself: deleting it leaves the target alone.
    if (has(opened->attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
      delete_or_report(delete_entry, opened->handle.get(), opened->attributes, entry.name);
      continue;
    }
    // Not the object that was listed: it was swapped since, perhaps for a link that the
    // system followed. Neither entered nor deleted.
    if (entry.file_id != 0 && opened->file_id != entry.file_id) continue;
    // Listed as a link but opened as something else: the system opens links' targets (Wine
    // does), so this handle is the target, which must stay as it is.
    if (has(entry.attributes, FILE_ATTRIBUTE_REPARSE_POINT)) continue;

    if (!has(opened->attributes, FILE_ATTRIBUTE_DIRECTORY)) {
      delete_or_report(delete_entry, opened->handle.get(), opened->attributes, entry.name);
      continue;
    }
    notify(hook, FolderWalkStep::Opened, entry);
    std::optional<std::vector<FolderEntry>> entries = list_folder_entries(opened->handle.get());
    if (!entries) {
      // Unlistable but perhaps empty: the delete decides.
      delete_or_report(delete_entry, opened->handle.get(), opened->attributes, entry.name);
      continue;
    }
    stack.push_back(OpenFolder{std::move(opened->handle), std::move(*entries), 0, opened->attributes, entry.name});
  }
}

}  // namespace quenloft
