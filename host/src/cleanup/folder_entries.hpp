#pragma once
// The entries of an open folder, read through its handle.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenloft {

struct FolderEntry {
  std::wstring name;      // UTF-16 as the system gives it; it only goes back to the system
  DWORD attributes;       // as the listing saw them
  std::uint64_t file_id;  // 0 where the file system gives none
};

// Every entry but "." and "..", in listing order, or nullopt when the handle (opened with
// FILE_LIST_DIRECTORY, synchronous) cannot be listed. A listing that breaks off part way
// gives what it read.
std::optional<std::vector<FolderEntry>> list_folder_entries(HANDLE folder);

}  // namespace quenloft
