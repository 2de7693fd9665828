#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace appshell {

// RGBA pixels, 8 bits per channel, rows top to bottom, referenced in place (static data).
struct ImageRef {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The same, owning its pixels.
struct Image {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  static Image copy_of(const ImageRef& ref) { return Image{{ref.rgba.begin(), ref.rgba.end()}, ref.width, ref.height}; }
};

}  // namespace appshell
