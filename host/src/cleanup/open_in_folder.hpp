#pragma once
// Opening an entry of an open folder through the folder's handle, never through a path,
// and never through a link: a link (symbolic link, junction, mount point) is opened as
// itself where the system can do that.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "appshell/win32/handles.hpp"

namespace quenloft {

struct OpenedEntry {
  appshell::win32::UniqueHandle handle;  // with DELETE; a folder with FILE_LIST_DIRECTORY too
  DWORD attributes;                      // the handle's own, not the listing's
  std::uint64_t file_id;
};

// `as_folder` is what the listing said; when the entry has changed kind since, the other
// kind is opened. nullopt when it is gone, in use or refused.
std::optional<OpenedEntry> open_in_folder(HANDLE folder, std::wstring_view name, bool as_folder);

}  // namespace quenloft
