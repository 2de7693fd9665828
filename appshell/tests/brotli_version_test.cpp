// The native build links Debian's installed Brotli and the Windows build compiles Debian's
// source package of it; both must run the version the build was configured for, or the
// program would decode its files with another decoder than the one its tools were tested on.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

TEST(Brotli, DecoderIsTheConfiguredVersion) {
  const std::uint32_t v = BrotliDecoderVersion();
  const std::string linked =
      std::to_string(v >> 24) + "." + std::to_string(v >> 12 & 0xfff) + "." + std::to_string(v & 0xfff);
  EXPECT_EQ(linked, QUENLOFT_BROTLI_VERSION);
  // 1.0.7 and older have a decoder fault that 1.0.9 fixed.
  EXPECT_GE(v, 0x1000009U) << linked;
}
