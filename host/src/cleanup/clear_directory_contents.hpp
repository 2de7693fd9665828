#pragma once
// Emptying a folder while keeping the folder itself.

#include <string_view>

#include "cleanup/folder_walk_hook.hpp"

namespace quenloft {

// Deletes everything inside `folder` (UTF-8): sub-folders with their contents, files
// (read-only ones too) and links (as links; they are never entered, so their targets keep
// their contents). A folder that cannot be listed, or the empty path, is left alone; entries
// that cannot be removed stay and the next one follows.
void clear_directory_contents(std::string_view folder, const FolderWalkHook& hook = {});

}  // namespace quenloft
