#pragma once
// Windows .ico files whose images are PNG streams.

#include <cstdint>
#include <vector>

namespace icongen {

struct IcoImage {
  int size;                       // square, 1 to 256 pixels
  std::vector<std::uint8_t> png;  // 8-bit RGBA PNG stream
};

// Images keep the given order in the directory; each is declared 32 bpp, one plane, no
// palette, which is what the icon resources built from the file then say too.
std::vector<std::uint8_t> write_ico(const std::vector<IcoImage>& images);

}  // namespace icongen
