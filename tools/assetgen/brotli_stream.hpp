#pragma once
// The two ways a file becomes one complete Brotli stream (RFC 7932).

#include <appshell/result.hpp>

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace assetgen {

// The bytes as they are, framed as uncompressed meta-blocks: for data that is compressed
// already, where the encoder could only add work for the decoder.
std::vector<std::uint8_t> store_uncompressed(std::span<const std::uint8_t> bytes);

// The reference encoder at its highest quality and largest standard window.
appshell::Result<std::vector<std::uint8_t>> compress_best(std::span<const std::uint8_t> bytes);

// Whether a file of this name holds data that is compressed already (images, fonts, archives).
bool is_precompressed(std::string_view key);

}  // namespace assetgen
