/*
 * Default operations for an embedded asset table: look up a row by key and Brotli-decompress it,
 * list the rows, and collect the script hashes for a page. The four functions are bundled into one
 * constant AssetOperations, which default_asset_operations hands out by address. decode_brotli is
 * also public, and it grows its output buffer until the decoder finishes.
 */
#include "appshell/assets.hpp"

#include <brotli/decode.h>

#include <memory>

namespace appshell {
namespace {

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

// The default table needs no preparation.
void start(const AssetTable&) {}

std::optional<std::vector<std::uint8_t>> get_asset(const AssetTable& table, std::string_view key) {
  const AssetEntry* row = table.entries.find(key);
  if (row == nullptr) return std::nullopt;
  // Every lookup decodes again, and a row whose stream does not decode reads as absent.
  return decode_brotli(row->compressed);
}

std::span<const AssetEntry> iterate_assets(const AssetTable& table) { return table.entries.slots; }

// Table-wide hashes come first, then the page's own, when the table has an entry for that key.
std::vector<ScriptSourceHash> script_hashes_for(const AssetTable& table, std::string_view page_key) {
  std::vector<ScriptSourceHash> hashes(table.script_hashes.begin(), table.script_hashes.end());
  if (const PageScriptHashes* own = table.page_hashes.find(page_key)) {
    hashes.insert(hashes.end(), own->hashes.begin(), own->hashes.end());
  }
  return hashes;
}

constexpr AssetOperations kDefaultOperations{start, get_asset, iterate_assets, script_hashes_for};

}  // namespace

const AssetOperations* default_asset_operations() { return &kDefaultOperations; }

std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;

  // Text compresses to about a quarter here; the buffer doubles whenever that guess is short.
  std::vector<std::uint8_t> out(stream.size() < 1024 ? 4096 : stream.size() * 4);
  const std::uint8_t* next_in = stream.data();
  std::size_t available_in = stream.size();
  std::size_t written = 0;
  for (;;) {
    std::uint8_t* next_out = out.data() + written;
    std::size_t available_out = out.size() - written;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    // written is recomputed from the output space left, so the next round continues right after
    // it.
    written = out.size() - available_out;
    switch (result) {
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        // The resize keeps the bytes already written, and next_out is taken again from data()
        // because the buffer may move.
        out.resize(out.size() * 2);
        continue;
      case BROTLI_DECODER_RESULT_SUCCESS:
        // Bytes after the end of the stream mean the row is not what the generator wrote.
        if (available_in != 0) return std::nullopt;
        out.resize(written);
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    // Reached only for a result outside the four handled values.
    return std::nullopt;
  }
}

}  // namespace appshell
