#pragma once
// The table as the generator builds it, before it is written out as C++.

#include <appshell/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "asset_folder.hpp"

namespace assetgen {

struct GeneratedRow {
  std::string key;
  std::vector<std::uint8_t> compressed;
};

struct GeneratedTable {
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;
  std::vector<GeneratedRow> slots;         // in slot order
  std::vector<std::string> script_hashes;  // one per script file, by key
};

// "'sha256-" + Base64(SHA-256(bytes)) + "'".
std::string script_source_hash(std::span<const std::uint8_t> bytes);

// Compresses every file, hashes the scripts and lays out the slots. Before it answers, it
// looks every key up through the program's own lookup and decoder and checks that the file
// comes back whole, so a table that is written is one the program can read.
appshell::Result<GeneratedTable> build_table(const std::vector<SourceFile>& files);

}  // namespace assetgen
