#pragma once
// The names inside a folder.

#include <optional>
#include <string>
#include <vector>

namespace quenloft {

// The names of the folder's entries in listing order, without "." and "..", or nullopt
// when the folder cannot be listed (missing, not a folder, inaccessible, the empty path).
// Names stay UTF-16 as the system gives them: they only go back into other Win32 calls,
// and a name that is not valid Unicode must still reach them unchanged.
std::optional<std::vector<std::wstring>> list_directory(const std::wstring& folder);

}  // namespace quenloft
