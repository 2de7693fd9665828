// Fuzzes the asset protocol with any request path, against generated tables: the program's
// own and the generator's fixture (an index page, folders). There is no file system behind
// the protocol, so whatever the path, the answer is one file of the table, served whole with
// its own type, or not found; a path that names a file is that file; percent-encoding a path
// changes nothing; and the table lookup finds a key only as itself.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/asset_protocol.hpp"
#include "appshell/assets.hpp"
#include "fuzz_check.hpp"

namespace fuzz_tables {
appshell::AssetTable program();
appshell::AssetTable fixture();
}  // namespace fuzz_tables

namespace {

void require(bool holds, const char* what) { fuzz::require(holds, "asset request fuzz", what); }

// Each file is decoded once here, so a run pays only for the protocol's own decoding.
struct Table {
  appshell::EmbeddedAssets assets;
  std::map<std::string_view, std::vector<std::uint8_t>> files;
  bool has_index = false;

  explicit Table(appshell::AssetTable table) : assets{table, appshell::default_asset_operations()} {
    for (const appshell::AssetEntry& row : assets.operations->iterate_assets(table)) {
      require(assets.table.entries.find(row.key) == &row, "a key of the table is not found in its own slot");
      auto whole = appshell::decode_brotli(row.compressed);
      require(whole.has_value(), "a file of the table does not decode");
      files.emplace(row.key, std::move(*whole));
      has_index = has_index || row.key == "/index.html";
    }
  }
};

std::string percent_encode_all(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
  return out;
}

void check(const Table& t, std::string_view path) {
  const appshell::AssetTable& table = t.assets.table;
  const std::string key_of_path = appshell::asset_key_for(path);
  for (const std::string_view key : {path, std::string_view(key_of_path)}) {
    const appshell::AssetEntry* row = table.entries.find(key);
    require(row == nullptr || row->key == key, "the lookup found another key");
  }

  const auto served = appshell::resolve_asset_request(path, t.assets);
  if (!served) {
    require(!t.has_index, "a table with an index page answered not found");
    return;
  }
  const auto file = t.files.find(served->key);
  require(table.entries.find(served->key) != nullptr && file != t.files.end(),
          "a file that is not in the table was served");
  require(file->second == served->body, "a file was not served whole");
  require(served->content_type == appshell::asset_content_type(served->key, served->body),
          "a file was served with another type");

  // Paths without "%" read as they are, so one that names a file is served that file.
  std::string_view plain = path;
  if (!plain.empty() && plain.back() == '/') plain.remove_suffix(1);
  if (!plain.empty() && plain.front() == '/') plain.remove_prefix(1);
  const bool literal = path.find('%') == std::string_view::npos;
  if (literal) {
    const std::string named = appshell::asset_key_for(plain);
    if (table.entries.find(named) != nullptr && !plain.empty()) {
      require(served->key == named, "a path that names a file was served another");
    }
  }
  if (literal && !path.empty() && path.back() != '/') {
    const auto encoded = appshell::resolve_asset_request(percent_encode_all(path), t.assets);
    require(encoded && encoded->key == served->key, "percent-encoding a path changed what it is served");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Table program(fuzz_tables::program());
  static const Table fixture(fuzz_tables::fixture());
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  check(program, path);
  check(fixture, path);
  return 0;
}
