#include "pixel_array_source.hpp"

#include <cstdio>

namespace icongen {

PixelArraySource write_pixel_array_source(const std::vector<std::uint8_t>& rgba, int size) {
  const std::string count = std::to_string(rgba.size());
  const std::string dim = std::to_string(size);
  PixelArraySource out;
  out.header =
      "#pragma once\n"
      "// The default window icon: straight 8-bit RGBA, rows top to bottom. Written by\n"
      "// tools/icongen together with host/icons/, whose icon.ico holds the same picture as its\n"
      "// first image; rewrite both with the regenerate-icons target, never by hand.\n"
      "\n"
      "#include <array>\n"
      "#include <cstdint>\n"
      "\n"
      "namespace quenloft {\n"
      "\n"
      "inline constexpr std::uint32_t kDefaultWindowIconWidth = " +
      dim +
      ";\n"
      "inline constexpr std::uint32_t kDefaultWindowIconHeight = " +
      dim +
      ";\n"
      "extern const std::array<std::uint8_t, " +
      count +
      "> kDefaultWindowIconRgba;\n"
      "\n"
      "}  // namespace quenloft\n";

  out.source =
      "// Written by tools/icongen (target regenerate-icons); do not edit.\n"
      "#include \"default_window_icon.hpp\"\n"
      "\n"
      "namespace quenloft {\n"
      "\n"
      "// One row of pixels per two lines.\n"
      "// clang-format off\n"
      "const std::array<std::uint8_t, " +
      count + "> kDefaultWindowIconRgba = {{\n";
  constexpr std::size_t kPerLine = 64;  // 16 pixels
  char hex[8];
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    if (i % kPerLine == 0) out.source += "   ";
    std::snprintf(hex, sizeof hex, " 0x%02x,", rgba[i]);
    out.source += hex;
    if (i % kPerLine == kPerLine - 1 || i + 1 == rgba.size()) out.source += "\n";
  }
  out.source +=
      "}};\n"
      "// clang-format on\n"
      "\n"
      "}  // namespace quenloft\n";
  return out;
}

}  // namespace icongen
