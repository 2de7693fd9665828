#pragma once
// PNG streams from RGBA pixels, through libpng.

#include <cstdint>
#include <vector>

namespace icongen {

// Encodes size x size straight 8-bit RGBA (rows top to bottom) as a PNG, compressed as
// tightly as zlib goes and without time or text chunks, so reruns give the same bytes.
std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& rgba, int size);

}  // namespace icongen
