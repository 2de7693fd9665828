/*
 * Builds a Windows icon from an RGBA image. The pixels are copied into a top-down 32-bit DIB
 * section with red and blue swapped, paired with an all-zero monochrome mask, and handed to
 * CreateIconIndirect. Both bitmaps are released when the function returns.
 */
#include "win32/icon_from_image.hpp"

#include <cstring>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {

Result<UniqueIcon> icon_from_image(const Image& image) {
  const std::size_t pixels = std::size_t{image.width} * image.height;
  // An empty image is refused as well, since a 0x0 image would otherwise pass the byte-count
  // check.
  if (pixels == 0 || image.rgba.size() != pixels * 4)
    return make_error("icon image: pixel count does not match its size");

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(image.width);
  info.bmiHeader.biHeight = -static_cast<LONG>(image.height);  // rows top to bottom, as the image has them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return last_error("CreateDIBSection for the icon");
  auto* out = static_cast<std::uint8_t*>(bits);
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* px = &image.rgba[i * 4];
    // GDI's 32-bit pixels are stored as blue, green, red, alpha.
    out[i * 4 + 0] = px[2];
    out[i * 4 + 1] = px[1];
    out[i * 4 + 2] = px[0];
    out[i * 4 + 3] = px[3];
  }

  // A monochrome mask has rows padded to 16 bits.
  const std::size_t mask_stride = static_cast<std::size_t>((image.width + 15) / 16) * 2;
  // For example, a 20-pixel-wide icon has a mask row of 4 bytes: (20 + 15) / 16 * 2.
  const std::vector<std::uint8_t> mask_bits(mask_stride * image.height, 0);
  UniqueBitmap mask(
      CreateBitmap(static_cast<int>(image.width), static_cast<int>(image.height), 1, 1, mask_bits.data()));
  if (!mask) return last_error("CreateBitmap for the icon mask");

  ICONINFO icon_info{};
  icon_info.fIcon = TRUE;
  icon_info.hbmMask = mask.get();
  icon_info.hbmColor = color.get();
  UniqueIcon icon(CreateIconIndirect(&icon_info));  // copies both bitmaps
  if (!icon) return last_error("CreateIconIndirect");
  return icon;
}

}  // namespace appshell::win32
