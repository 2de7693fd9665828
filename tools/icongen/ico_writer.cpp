/*
 * Writes an ICO file in two passes: a 6-byte header and one 16-byte directory entry per image,
 * then all PNG streams back to back in the same order, each entry pointing at its stream's offset.
 */
#include "ico_writer.hpp"

#include "byte_writer.hpp"

namespace icongen {

std::vector<std::uint8_t> write_ico(const std::vector<IcoImage>& images) {
  constexpr std::uint32_t kHeaderSize = 6;
  constexpr std::uint32_t kEntrySize = 16;
  std::vector<std::uint8_t> out;
  put_le16(out, 0);  // reserved
  put_le16(out, 1);  // type: icon
  put_le16(out, static_cast<std::uint32_t>(images.size()));
  // Data starts right after the directory: three images put the first PNG at 6 + 3 * 16 = 54.
  auto offset = static_cast<std::uint32_t>(kHeaderSize + kEntrySize * images.size());
  for (const auto& image : images) {
    // A dimension byte of 0 means 256.
    out.push_back(static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size));
    out.push_back(static_cast<std::uint8_t>(image.size == 256 ? 0 : image.size));
    out.push_back(0);   // colour count
    out.push_back(0);   // reserved
    put_le16(out, 1);   // planes
    put_le16(out, 32);  // bits per pixel
    put_le32(out, static_cast<std::uint32_t>(image.png.size()));
    put_le32(out, offset);
    offset += static_cast<std::uint32_t>(image.png.size());
  }
  for (const auto& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
  return out;
}

}  // namespace icongen
