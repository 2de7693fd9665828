#pragma once
// Where the program looks for a system program it starts by bare name. The current folder
// is never among them, so a file planted there cannot stand in for a system program.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenloft {

// The folders searched, in order: the folder of the program's own executable, the system
// folder, the Windows folder, then each folder of PATH that is
// given as an absolute path.
std::vector<std::wstring> default_search_folders();

// The first `name` (".exe" appended unless it ends so) that exists as a file in `folders`,
// tried in order; nullopt when there is none.
// Paths are plain text (not std::filesystem::path, which links the C++ library's locale
// machinery into the program for a few joins).
std::optional<std::wstring> find_program(std::string_view name, std::span<const std::wstring> folders);

}  // namespace quenloft
