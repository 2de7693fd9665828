/*
 * Lays out an .icns file: an icns header whose big-endian length covers the whole file, then each
 * entry's type, own length and PNG bytes in order.
 */
#include "icns_writer.hpp"

#include "byte_writer.hpp"

namespace icongen {

std::vector<std::uint8_t> write_icns(const std::vector<IcnsEntry>& entries) {
  constexpr std::uint32_t kChunkHeader = 8;  // type and big-endian length, which counts itself
  std::uint32_t total = kChunkHeader;
  // Two 100-byte PNGs give 8 + 108 + 108 = 224.
  for (const auto& e : entries) total += kChunkHeader + static_cast<std::uint32_t>(e.png.size());
  std::vector<std::uint8_t> out;
  out.insert(out.end(), {'i', 'c', 'n', 's'});
  put_be32(out, total);
  for (const auto& e : entries) {
    out.insert(out.end(), e.type.begin(), e.type.end());
    put_be32(out, kChunkHeader + static_cast<std::uint32_t>(e.png.size()));
    out.insert(out.end(), e.png.begin(), e.png.end());
  }
  return out;
}

}  // namespace icongen
