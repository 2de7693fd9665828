#pragma once
// Explorer's thumbnail cache files.

#include <string_view>

namespace quenloft {

// Deletes the files directly inside `folder` (UTF-8) whose names begin with "thumbcache_",
// letter case included. Nothing is entered recursively; a directory with such a name stays.
void delete_thumbnail_cache_files(std::string_view folder);

}  // namespace quenloft
