#pragma once
// Where the program looks for a system program it starts by bare name. The current folder
// is never among them, so a file planted there cannot stand in for a system program.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quenloft {

// The folders searched, in order: the folder of the program's own executable, the system
// folder, the Windows folder, then each folder of PATH that is
// given as an absolute path.
std::vector<std::filesystem::path> default_search_folders();

// The first `name` (".exe" appended unless it ends so) that exists as a file in `folders`,
// tried in order; nullopt when there is none.
std::optional<std::filesystem::path> find_program(std::string_view name,
                                                  std::span<const std::filesystem::path> folders);

}  // namespace quenloft
