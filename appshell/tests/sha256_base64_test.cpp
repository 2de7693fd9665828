/*
 * Checks sha256 against known digests by printing each 32-byte digest as lowercase hex, and checks
 * base64_encode against fixed encodings. A final test encodes the digest of "abc" in Base64, the
 * form used as a content-security source hash.
 */
#include <gtest/gtest.h>
#include <appshell/base64.hpp>
#include <appshell/sha256.hpp>

#include <cstdio>
#include <string>

namespace {

// Each byte becomes two lowercase hex digits. The three-byte buffer holds both digits plus
// snprintf's terminating NUL, so 32 bytes give 64 characters.
std::string hex(const appshell::Sha256Digest& digest) {
  std::string out;
  for (std::uint8_t b : digest) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// The lengths 55, 56, 63 and 64 probe SHA-256 padding, which needs one 0x80 byte plus an 8-byte
// length. 55 + 9 = 64 still fits one block, 56 spills into a second block, and 64 fills a whole
// block followed by a padding block.
TEST(Sha256, KnownVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      // FIPS 180-2 appendix B and its one-million-"a" message.
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      // Where the length no longer fits in the last block, and whole blocks.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  // The length is reported on failure because long inputs are not worth printing.
  for (const Case& c : cases) {
    EXPECT_EQ(hex(appshell::sha256(c.message)), c.digest) << "length " << c.message.size();
  }
}

// One input byte gives two '=' and two bytes give one. "\xfb\xff" produces '+' and '/', which pins
// the standard alphabet rather than the URL-safe one.
TEST(Base64, Rfc4648Vectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xfb\xff", "+/8="},
  };
  for (const auto& [input, encoded] : cases) EXPECT_EQ(appshell::base64_encode(input), encoded) << input;
}

TEST(Sha256Base64, ScriptHashShape) {
  // The digest of "abc" as a content-security source hash takes 44 characters of Base64.
  EXPECT_EQ(appshell::base64_encode(appshell::sha256("abc")), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

}  // namespace
