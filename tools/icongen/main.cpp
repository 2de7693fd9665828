// icongen ICONS_DIR CONFIG_DIR
// Renders the program's icon drawing at every size the program ships and writes the icon
// files into ICONS_DIR and the window icon's pixel array into CONFIG_DIR. A file whose
// content is already right is left untouched.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icns_writer.hpp"
#include "ico_writer.hpp"
#include "icon_drawing.hpp"
#include "pixel_array_source.hpp"
#include "png_encoder.hpp"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Compares the whole existing file with the new bytes and returns without writing when they match,
// so reruns leave the file untouched; a missing or unreadable file falls through to a rewrite.
void write_if_changed(const fs::path& path, const Bytes& content) {
  std::ifstream in(path, std::ios::binary);
  if (in && Bytes(std::istreambuf_iterator<char>(in), {}) == content) return;
  in.close();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
  // A failed open or short write leaves the stream failed, and the exception reaches main, which
  // exits with 1.
  if (!out) throw std::runtime_error("cannot write " + path.string());
  std::printf("wrote %s\n", path.string().c_str());
}

void write_if_changed(const fs::path& path, const std::string& text) {
  write_if_changed(path, Bytes(text.begin(), text.end()));
}

// Renders and encodes one size in a single step; the 32-pixel image is built apart in main because
// its raw pixels are needed too.
Bytes png_of(int size) { return icongen::encode_png(icongen::render_icon(size), size); }

}  // namespace

// Exit codes: 2 for a wrong argument count, 1 for any exception from rendering, encoding or
// writing, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICONS_DIR CONFIG_DIR\n", argv[0]);
    return 2;
  }
  try {
    const fs::path icons = argv[1];
    const fs::path config = argv[2];
    constexpr int kWindowIconSize = 32;
    // One 32-pixel render feeds both the PNG and the pixel array source, so the window icon and
    // the ICO's first image carry identical pixels.
    const Bytes window_pixels = icongen::render_icon(kWindowIconSize);
    const Bytes png32 = icongen::encode_png(window_pixels, kWindowIconSize);
    // Sizes used by several files are encoded once here; 24, 48 and 512 appear in one file each
    // and are encoded inline.
    const Bytes png16 = png_of(16);
    const Bytes png64 = png_of(64);
    const Bytes png128 = png_of(128);
    const Bytes png256 = png_of(256);

    write_if_changed(icons / "32x32.png", png32);
    write_if_changed(icons / "128x128.png", png128);
    write_if_changed(icons / "128x128@2x.png", png256);
    // The window icon is the first image, so it is what a 32-pixel lookup finds first.
    write_if_changed(
        icons / "icon.ico",
        icongen::write_ico({{32, png32}, {16, png16}, {24, png_of(24)}, {48, png_of(48)}, {64, png64}, {256, png256}}));
    // The ic11, ic12 and ic13 entries reuse the same 32-, 64- and 256-pixel PNGs already stored
    // under icp5, icp6 and ic08.
    write_if_changed(icons / "icon.icns", icongen::write_icns({{{'i', 'c', 'p', '4'}, png16},
                                                               {{'i', 'c', 'p', '5'}, png32},
                                                               {{'i', 'c', 'p', '6'}, png64},
                                                               {{'i', 'c', '0', '7'}, png128},
                                                               {{'i', 'c', '0', '8'}, png256},
                                                               {{'i', 'c', '0', '9'}, png_of(512)},
                                                               {{'i', 'c', '1', '1'}, png32},
                                                               {{'i', 'c', '1', '2'}, png64},
                                                               {{'i', 'c', '1', '3'}, png256}}));
    // The header declares the array's byte count, 32 * 32 * 4 = 4096, and the source defines it
    // from the same pixels.
    const auto array = icongen::write_pixel_array_source(window_pixels, kWindowIconSize);
    write_if_changed(config / "default_window_icon.hpp", array.header);
    write_if_changed(config / "default_window_icon.cpp", array.source);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icongen: %s\n", e.what());
    return 1;
  }
  return 0;
}
