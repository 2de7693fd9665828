/*
 * Checks store_uncompressed against both the reference decoder and the program's decode_brotli,
 * including its exact framing cost. It also checks that compress_best round-trips and shrinks
 * repetitive text, and that is_precompressed goes by the name.
 */
#include "brotli_stream.hpp"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <appshell/assets.hpp>

#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes pattern(std::size_t size) {
  Bytes bytes(size);
  std::uint32_t x = 12345;
  // A linear congruential sequence seeded with 12345, so each size always gets the same bytes.
  for (auto& b : bytes) b = static_cast<std::uint8_t>((x = x * 1103515245 + 12345) >> 16);
  return bytes;
}

// The reference decoder in one call, with room for exactly the expected size.
bool reference_decodes_to(const Bytes& stream, const Bytes& expected) {
  // With one byte spare, a stream that decodes to more than expected fails either the comparison
  // or the call.
  Bytes out(expected.size() + 1);
  std::size_t size = out.size();
  if (BrotliDecoderDecompress(stream.size(), stream.data(), &size, out.data()) != BROTLI_DECODER_RESULT_SUCCESS) {
    return false;
  }
  out.resize(size);
  return out == expected;
}

// Sizes around each change of the meta-block header (4, 5, 6 nibbles of MLEN - 1) and
// around the 16 MiB at which a second meta-block starts.
TEST(StoreUncompressed, DecodesWithTheReferenceDecoderAndCostsOnlyItsFraming) {
  struct Case {
    std::size_t size;
    std::size_t overhead;
  };
  // Size 0 needs 3 bits, one byte. (1 << 24) + 1 needs a 4-byte first header (29 bits), a 3-byte
  // header for the one-byte second block (20 bits) and a closing byte: 8 in all.
  const Case cases[] = {
      {0, 1},
      {1, 4},
      {65536, 4},
      {65537, 5},
      {122466, 5},
      {1 << 20, 5},
      {(1 << 20) + 1, 5},
      {1 << 24, 5},
      {(1 << 24) + 1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const Bytes file = pattern(c.size);
    const Bytes stream = assetgen::store_uncompressed(file);
    EXPECT_EQ(stream.size(), c.size + c.overhead);
    EXPECT_TRUE(reference_decodes_to(stream, file));
    EXPECT_EQ(appshell::decode_brotli(stream), file);
  }
}

TEST(CompressBest, RoundTripsAndShrinksText) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "<div class=\"glass\">line " + std::to_string(i) + "</div>\n";
  const Bytes file(text.begin(), text.end());
  const auto stream = assetgen::compress_best(file);
  ASSERT_TRUE(stream.ok());
  // Two hundred near-identical lines must come out under a quarter of their size.
  EXPECT_LT(stream->size(), file.size() / 4);
  EXPECT_TRUE(reference_decodes_to(stream.value(), file));

  // Empty input must still give a stream that decodes, to nothing.
  const auto empty = assetgen::compress_best({});
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(reference_decodes_to(empty.value(), {}));
}

TEST(IsPrecompressed, ByTheFileNamesExtension) {
  EXPECT_TRUE(assetgen::is_precompressed("/avatar-round.png"));
  EXPECT_TRUE(assetgen::is_precompressed("/img/Photo.JPG"));
  EXPECT_TRUE(assetgen::is_precompressed("/fonts/a.woff2"));
  EXPECT_FALSE(assetgen::is_precompressed("/overlay.js"));
  EXPECT_FALSE(assetgen::is_precompressed("/glass.css"));
  EXPECT_FALSE(assetgen::is_precompressed("/png"));
  EXPECT_FALSE(assetgen::is_precompressed("/a.png/readme"));
}

}  // namespace
