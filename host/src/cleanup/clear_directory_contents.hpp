#pragma once
// Emptying a folder while keeping the folder itself.

#include <string_view>

namespace quenloft {

// Deletes everything inside `folder` (UTF-8): sub-folders with their contents, files
// (read-only ones too) and links (as links; their targets keep their contents). A folder
// that cannot be listed, or the empty path, is left alone; entries that cannot be removed
// stay and the next one follows.
void clear_directory_contents(std::string_view folder);

}  // namespace quenloft
