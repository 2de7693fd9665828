/*
 * build_table asks lay_out_slots for a seed and displacements and puts each file's row in its
 * slot. It stores precompressed files, compresses the rest, and hashes each ".js" file in the
 * order the files are given. check_readable then reads every file back through the program's own
 * lookup and decoder before the table is returned.
 */
#include "generated_table.hpp"

#include <appshell/assets.hpp>
#include <appshell/base64.hpp>
#include <appshell/sha256.hpp>

#include "brotli_stream.hpp"
#include "slot_layout.hpp"

namespace assetgen {
namespace {

// Case-sensitive: "/a.JS" is not a script here.
bool is_script(std::string_view key) { return key.size() >= 3 && key.substr(key.size() - 3) == ".js"; }

appshell::Status check_readable(const GeneratedTable& generated, const std::vector<SourceFile>& files) {
  std::vector<appshell::AssetEntry> entries;
  for (const GeneratedRow& row : generated.slots) entries.push_back({row.key, row.compressed});
  appshell::AssetTable table;
  // Built from the same seed, displacements and slot-ordered rows that the table is written from.
  table.entries = {generated.seed, generated.displacements, entries};
  for (const SourceFile& file : files) {
    const auto decoded = appshell::default_asset_operations()->get_asset(table, file.key);
    if (!decoded || *decoded != file.bytes) {
      return appshell::make_error("the table does not give back " + file.key);
    }
  }
  return {};
}

}  // namespace

std::string script_source_hash(std::span<const std::uint8_t> bytes) {
  const appshell::Sha256Digest digest = appshell::sha256(bytes);
  // A 32-byte digest is 44 Base64 characters, so the text is 8 + 44 + 1 = 53 characters long.
  return "'sha256-" + appshell::base64_encode(digest) + "'";
}

appshell::Result<GeneratedTable> build_table(const std::vector<SourceFile>& files) {
  std::vector<std::string> keys;
  keys.reserve(files.size());
  for (const SourceFile& file : files) keys.push_back(file.key);
  auto layout = lay_out_slots(keys);
  if (!layout) return std::move(layout).error();

  GeneratedTable table;
  table.seed = layout->seed;
  table.displacements = layout->displacements;
  table.slots.resize(files.size());
  for (std::size_t k = 0; k < files.size(); ++k) {
    const SourceFile& file = files[k];
    // Keys were collected in the files' order, so slot_of_key[k] is the slot of files[k]; the
    // slots are all different, so each row is filled once.
    GeneratedRow& row = table.slots[layout->slot_of_key[k]];
    row.key = file.key;
    if (is_precompressed(file.key)) {
      row.compressed = store_uncompressed(file.bytes);
    } else {
      auto compressed = compress_best(file.bytes);
      if (!compressed) return appshell::make_error(file.key + ": " + compressed.error().description);
      row.compressed = std::move(compressed).value();
    }
    if (is_script(file.key)) table.script_hashes.push_back(script_source_hash(file.bytes));
  }
  if (auto status = check_readable(table, files); !status) return status.error();
  return table;
}

}  // namespace assetgen
