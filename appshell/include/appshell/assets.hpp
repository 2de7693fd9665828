#pragma once
// The files of the pages, embedded in the executable as Brotli streams, and the read-only
// table over them. Everything here refers to static data in place: building a table copies
// nothing, and a lookup neither allocates nor copies.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "appshell/asset_hash.hpp"

namespace appshell {

// A content-security source expression for a page script, e.g. 'sha256-...'.
struct ScriptSourceHash {
  enum class Kind : std::uint8_t { Script = 0 };
  Kind kind = Kind::Script;
  std::string_view text;
};

struct AssetEntry {
  std::string_view key;                      // "/" + the file's path, "/" separated
  std::span<const std::uint8_t> compressed;  // one complete Brotli stream
};

struct PageScriptHashes {
  std::string_view key;
  std::span<const ScriptSourceHash> hashes;
};

// A perfect-hash map laid out at build time: every row has a slot of its own, every slot
// holds a row, and a key is found by one hash and at most one key comparison.
template <class Row>
struct PerfectHashMap {
  std::uint64_t seed = 0;
  std::span<const std::uint32_t> displacements;  // one per bucket
  std::span<const Row> slots;

  const Row* find(std::string_view key) const noexcept {
    if (slots.empty() || displacements.empty()) return nullptr;
    const Row& row = slots[asset_hash::slot(key, seed, displacements, slots.size())];
    return row.key == key ? &row : nullptr;
  }
};

struct AssetTable {
  PerfectHashMap<AssetEntry> entries;
  std::span<const ScriptSourceHash> script_hashes;  // apply to every page
  PerfectHashMap<PageScriptHashes> page_hashes;     // a page's own, by its key
};

struct AssetOperations {
  // Called once by the shell while it sets up.
  void (*start)(const AssetTable& table);
  // The decoded file, in a new buffer on every call; nullopt when the key is not in the
  // table or its stream does not decode.
  std::optional<std::vector<std::uint8_t>> (*get_asset)(const AssetTable& table, std::string_view key);
  // Every row, in slot order.
  std::span<const AssetEntry> (*iterate_assets)(const AssetTable& table);
  // The hashes that apply to a page: every one of script_hashes, then the page's own.
  std::vector<ScriptSourceHash> (*script_hashes_for)(const AssetTable& table, std::string_view page_key);
};

struct EmbeddedAssets {
  AssetTable table;
  const AssetOperations* operations = nullptr;
};

const AssetOperations* default_asset_operations();

// The whole of a Brotli stream decoded into a new buffer; nullopt unless the bytes are
// exactly one complete, valid stream.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream);

}  // namespace appshell
