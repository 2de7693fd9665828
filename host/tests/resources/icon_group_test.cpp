// The program icon as the system finds it in the exe: group 32512 with six PNG images,
// each the matching image of the committed icon.ico; and the window icon compiled into
// the program, which must be the group's first image pixel for pixel.

#include <windows.h>
#include <gtest/gtest.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <array>
#include <cstring>
#include <vector>

#include "default_window_icon.hpp"
#include "exe_resources.hpp"

namespace quenloft::test {
namespace {

using Microsoft::WRL::ComPtr;

// The group id under which the program icon is looked up; its entries name the images by resource
// id.
constexpr WORD kIconGroupId = 32512;
// Pixel sizes in the order the group lists its entries; the first, 32, is also the one compared
// with the compiled window icon.
constexpr std::array<int, 6> kSizes = {32, 16, 24, 48, 64, 256};
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads `bytes` bytes at `at` as a little-endian number, starting from the last byte: the bytes 20
// 00 give 0x0020 = 32.
std::uint32_t le(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}
// Reads four bytes at `at` as a big-endian number, the order in which PNG stores its header
// fields.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

TEST(IconGroup, SixPngImagesInOrderMatchingTheIconFile) {
  const Module exe = load_exe_as_data();
  ASSERT_TRUE(exe) << "cannot load " << QUENLOFT_EXE_PATH;
  const auto group = resource_bytes(exe.get(), RT_GROUP_ICON, kIconGroupId);
  ASSERT_FALSE(group.empty()) << "no icon group 32512 in language 1033";
  // A 6-byte header plus one 14-byte entry per image: 6 + 14 × 6 = 90 bytes.
  ASSERT_EQ(group.size(), 6u + 14u * kSizes.size());
  EXPECT_EQ(le(group, 0, 2), 0u);  // reserved
  EXPECT_EQ(le(group, 2, 2), 1u);  // icons, not cursors
  ASSERT_EQ(le(group, 4, 2), kSizes.size());

  const std::string ico = read_file(wide(QUENLOFT_ICO_PATH));
  // The .ico file's entries are 16 bytes, two more than the group's, because they end in a 4-byte
  // file offset instead of a 2-byte resource id.
  ASSERT_GE(ico.size(), 6u + 16u * kSizes.size()) << "cannot read " << QUENLOFT_ICO_PATH;
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(ico.data()), ico.size());

  for (std::size_t i = 0; i < kSizes.size(); ++i) {
    SCOPED_TRACE("image " + std::to_string(i) + ", " + std::to_string(kSizes[i]) + " px");
    const std::size_t e = 6 + 14 * i;
    // Width and height are single bytes, so 256 pixels is stored as 0.
    const auto declared = static_cast<std::uint32_t>(kSizes[i] == 256 ? 0 : kSizes[i]);
    EXPECT_EQ(group[e + 0], declared);    // width
    EXPECT_EQ(group[e + 1], declared);    // height
    EXPECT_EQ(group[e + 2], 0);           // colour count
    EXPECT_EQ(le(group, e + 4, 2), 1u);   // planes
    EXPECT_EQ(le(group, e + 6, 2), 32u);  // bits per pixel
    // The size of the image data; both the resource and the icon file's entry must match it.
    const std::uint32_t bytes = le(group, e + 8, 4);
    const auto id = static_cast<WORD>(le(group, e + 12, 2));
    // Images are numbered 1 to 6 in entry order.
    EXPECT_EQ(id, i + 1);

    const auto image = resource_bytes(exe.get(), RT_ICON, id);
    ASSERT_EQ(image.size(), bytes);
    // More than the 8-byte signature plus the 25-byte IHDR chunk (33 bytes together), so the reads
    // below, up to offset 25, stay inside the image.
    ASSERT_GT(image.size(), 33u);
    EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), image.begin()));
    // IHDR's width starts at byte 16: 8 bytes of signature, 4 of chunk length and 4 of chunk type.
    EXPECT_EQ(be32(image, 16), static_cast<std::uint32_t>(kSizes[i]));  // IHDR width
    EXPECT_EQ(be32(image, 20), static_cast<std::uint32_t>(kSizes[i]));  // IHDR height
    EXPECT_EQ(image[24], 8);                                            // bit depth
    EXPECT_EQ(image[25], 6);                                            // colour type: RGBA

    // The embedded image is the icon file's, byte for byte.
    const std::size_t f = 6 + 16 * i;
    ASSERT_EQ(le(file, f + 8, 4), bytes);
    const std::uint32_t offset = le(file, f + 12, 4);
    // The image must lie wholly inside the file before the comparison reads it.
    ASSERT_LE(offset + bytes, file.size());
    EXPECT_TRUE(std::equal(image.begin(), image.end(), file.begin() + offset));
  }
}

// Decodes a PNG stream with the system's imaging component into straight RGBA.
std::vector<std::uint8_t> decode_png(std::span<const std::uint8_t> png, UINT& width, UINT& height) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICStream> stream;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png.data()), static_cast<DWORD>(png.size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      // Straight (not premultiplied) BGRA: the decoder's own layout for RGBA streams.
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&width, &height))) {
    return {};
  }
  // Four bytes per pixel, computed in size_t: 32 × 32 × 4 = 4096 for the window icon.
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
  // Rows are packed with no padding, so the stride is width × 4 bytes.
  if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(pixels.size()), pixels.data()))) return {};
  // Swaps the blue and red byte of each pixel, turning BGRA into the RGBA order of
  // kDefaultWindowIconRgba.
  for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
  return pixels;
}

// Initialises COM on this thread for its lifetime, which CoCreateInstance in decode_png needs; the
// destructor undoes it.
struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() { CoUninitialize(); }
};

TEST(DefaultWindowIcon, EqualsTheDecodedFirstImageOfTheIconGroup) {
  static_assert(kDefaultWindowIconWidth == 32 && kDefaultWindowIconHeight == 32);
  static_assert(kDefaultWindowIconRgba.size() == 4096);
  const Module exe = load_exe_as_data();
  ASSERT_TRUE(exe);
  const auto group = resource_bytes(exe.get(), RT_GROUP_ICON, kIconGroupId);
  // 20 bytes cover the 6-byte header and the first 14-byte entry, whose resource id sits at offset
  // 6 + 12.
  ASSERT_GE(group.size(), 20u);
  const auto first = resource_bytes(exe.get(), RT_ICON, static_cast<WORD>(le(group, 6 + 12, 2)));
  ASSERT_FALSE(first.empty());

  // Created before decoding and destroyed only at the end of the test, after decode_png has
  // released its COM pointers.
  ComApartment com;
  UINT width = 0;
  UINT height = 0;
  const auto pixels = decode_png(first, width, height);
  ASSERT_FALSE(pixels.empty()) << "the imaging component could not decode the first image";
  EXPECT_EQ(width, kDefaultWindowIconWidth);
  EXPECT_EQ(height, kDefaultWindowIconHeight);
  ASSERT_EQ(pixels.size(), kDefaultWindowIconRgba.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    ASSERT_EQ(pixels[i], kDefaultWindowIconRgba[i])
        << "first difference at pixel " << i / 4 << " (" << (i / 4) % 32 << ", " << (i / 4) / 32 << ")";
  }
}

// The picture itself, at the places where a wrong drawing would show.
TEST(DefaultWindowIcon, ShowsTheRedPowerSymbolOnTheDarkTile) {
  struct Rgba {
    int r, g, b, a;
  };
  // Pixel (x, y) starts at byte (y × 32 + x) × 4: (16, 0) is bytes 64 to 67.
  auto at = [](int x, int y) {
    const auto* p = &kDefaultWindowIconRgba[static_cast<std::size_t>(y * 32 + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  // Colour channels may differ by up to the tolerance, but alpha must match exactly.
  auto close_to = [](Rgba got, Rgba want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance && got.a == want.a;
  };
  const Rgba transparent{0, 0, 0, 0};
  const Rgba top{86, 87, 94, 255};
  const Rgba inside{28, 28, 35, 255};
  const Rgba red{255, 68, 57, 255};
  const Rgba white{255, 255, 255, 255};
  struct Point {
    int x, y;
    Rgba colour;
    int tolerance;
    const char* what;
  };
  // Each point carries its own tolerance, from 0 at the transparent corners up to 40 at (10, 10).
  const Point points[] = {
      {0, 0, transparent, 0, "top-left corner"},
      {31, 0, transparent, 0, "top-right corner"},
      {0, 31, transparent, 0, "bottom-left corner"},
      {31, 31, transparent, 0, "bottom-right corner"},
      {16, 0, top, 6, "top edge"},
      {16, 28, inside, 4, "inside, below the ring"},
      {2, 16, inside, 4, "inside, left of the ring"},
      {16, 16, inside, 4, "centre of the ring"},
      {8, 15, red, 10, "ring, left"},
      {23, 15, red, 10, "ring, right"},
      {15, 22, red, 10, "ring, bottom"},
      {10, 10, red, 40, "ring, upper left"},
      {15, 8, white, 10, "bar, left column"},
      {16, 12, white, 10, "bar, right column"},
      {14, 8, inside, 30, "opening beside the bar"},
      {17, 8, inside, 30, "opening beside the bar"},
  };
  for (const auto& p : points) {
    const Rgba got = at(p.x, p.y);
    EXPECT_TRUE(close_to(got, p.colour, p.tolerance))
        << p.what << " (" << p.x << ", " << p.y << "): " << got.r << "," << got.g << "," << got.b << "," << got.a;
  }
}

}  // namespace
}  // namespace quenloft::test
