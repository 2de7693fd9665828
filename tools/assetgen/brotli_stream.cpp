/*
 * Turns one file into a complete Brotli stream in one of two ways. store_uncompressed writes the
 * framing itself through BitWriter and copies the bytes after it, while compress_best hands the
 * bytes to the reference encoder. is_precompressed picks between them by the key's extension.
 */
#include "brotli_stream.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <array>
#include <string>

namespace assetgen {
namespace {

// Writes values least significant bit first, as Brotli packs its headers.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // used_ counts the bits already filled in the last byte, from its lowest bit up; at 0 a new byte
  // is appended first.
  void write(std::uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) {
      if (used_ == 0) out_.push_back(0);
      out_.back() = static_cast<std::uint8_t>(out_.back() | ((value >> i) & 1U) << used_);
      used_ = (used_ + 1) % 8;
    }
  }
  // The rest of the last byte stays zero, and the next write starts a fresh byte.
  void pad_to_byte() { used_ = 0; }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;
};

// The largest MLEN that six nibbles can hold: MLEN - 1 up to 2^24 - 1.
constexpr std::size_t kMaxMetaBlock = std::size_t{1} << 24;

}  // namespace

std::vector<std::uint8_t> store_uncompressed(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out;
  out.reserve(bytes.size() + 8 + bytes.size() / kMaxMetaBlock * 4);
  BitWriter bits(out);
  bits.write(0, 1);  // WBITS = 16: the window does not limit uncompressed meta-blocks
  for (std::size_t at = 0; at < bytes.size(); at += kMaxMetaBlock) {
    const std::size_t length = std::min(kMaxMetaBlock, bytes.size() - at);
    // For 65537 bytes MLEN - 1 is 65536, so five nibbles: 1+1+2+20+1 = 25 bits of header, padded
    // to 4 bytes.
    const auto mlen_minus_1 = static_cast<std::uint32_t>(length - 1);
    // MNIBBLES must be the fewest that hold MLEN - 1, with at least four.
    const int nibbles = mlen_minus_1 < (1U << 16) ? 4 : mlen_minus_1 < (1U << 20) ? 5 : 6;
    bits.write(0, 1);                                        // ISLAST: an uncompressed block never is
    bits.write(static_cast<std::uint32_t>(nibbles - 4), 2);  // MNIBBLES
    bits.write(mlen_minus_1, nibbles * 4);                   // MLEN - 1
    bits.write(1, 1);                                        // ISUNCOMPRESSED
    bits.pad_to_byte();
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
               bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  bits.write(1, 1);  // ISLAST
  bits.write(1, 1);  // ISLASTEMPTY
  return out;
}

appshell::Result<std::vector<std::uint8_t>> compress_best(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  std::size_t size = out.size();
  // size enters as the buffer's capacity and comes back as the stream's length; a bound of 0 is
  // treated as failure, like the encoder's own false.
  if (out.empty() || !BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                                            bytes.size(), bytes.data(), &size, out.data())) {
    return appshell::make_error("the Brotli encoder failed");
  }
  out.resize(size);
  return out;
}

bool is_precompressed(std::string_view key) {
  static constexpr std::array<std::string_view, 11> kExtensions = {".png",  ".jpg",   ".jpeg", ".gif", ".webp", ".avif",
                                                                   ".woff", ".woff2", ".gz",   ".br",  ".zip"};
  const std::size_t dot = key.rfind('.');
  // Only a dot in the last path segment counts: "/png" has none, and "/a.png/readme" has a "/"
  // after it.
  if (dot == std::string_view::npos || key.find('/', dot) != std::string_view::npos) return false;
  std::string extension(key.substr(dot));
  for (char& c : extension) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace assetgen
