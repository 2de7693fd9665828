#pragma once
// The files of a folder, read whole, keyed the way the program asks for them.

#include <appshell/result.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

struct SourceFile {
  std::string key;  // "/" + the path relative to the folder, "/" separated
  std::vector<std::uint8_t> bytes;
};

// Every regular file below the folder (recursively), sorted by key. An empty folder gives
// no files; a missing one is an error.
appshell::Result<std::vector<SourceFile>> read_asset_folder(const std::filesystem::path& folder);

}  // namespace assetgen
