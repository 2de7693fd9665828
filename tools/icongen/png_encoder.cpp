/*
 * Encodes RGBA pixels as a PNG through libpng: a write callback appends output to a byte vector,
 * and PngWriter frees libpng's structs whether encode_png returns or throws.
 */
#include "png_encoder.hpp"

#include <png.h>

#include <stdexcept>

namespace icongen {
namespace {

// libpng calls this for each piece of output; the io pointer is the vector handed to
// png_set_write_fn.
void append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Output goes to memory, so flushing has nothing to do.
void no_flush(png_structp) {}

struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriter() : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr)) {
    if (png) info = png_create_info_struct(png);
    if (!png || !info) throw std::runtime_error("libpng: out of memory");
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
};

}  // namespace

std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& rgba, int size) {
  std::vector<std::uint8_t> out;
  PngWriter w;
  // libpng longjmps back here on an error; setjmp then returns nonzero and the failure becomes an
  // exception.
  if (setjmp(png_jmpbuf(w.png))) throw std::runtime_error("libpng: encoding failed");
  png_set_write_fn(w.png, &out, append, no_flush);
  png_set_compression_level(w.png, 9);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int y = 0; y < size; ++y) {
    png_write_row(w.png, &rgba[static_cast<std::size_t>(y) * size * 4]);
  }
  png_write_end(w.png, nullptr);
  return out;
}

}  // namespace icongen
