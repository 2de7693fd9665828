#include "appshell/win32/error_text.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

namespace appshell::win32 {
namespace {

constexpr std::uint32_t kNtFacilityBit = 0x10000000;

// The texts are Wine's (the tests run under it). Its NTDLL has no message table of its
// own, so a lookup there falls through to the system table: what shows that the NT bit
// was cleared first is that the cleared code's system text comes back.
TEST(SystemErrorText, MessagesTrimmedAndCodeAppended) {
  struct Case {
    std::uint32_t code;
    std::string expected;
  };
  const Case cases[] = {
      // The system's texts end in "\r\n": it must not reach the page.
      {ERROR_FILE_NOT_FOUND, "File not found. (os error 2)"},
      {ERROR_ACCESS_DENIED, "Access denied. (os error 5)"},
      // No message for the code: the fallback names it and FormatMessageW's own failure.
      {0xFFFF, "OS Error 65535 (FormatMessageW() returned error 317) (os error 65535)"},
      // NT bit set: looked up as the code without it; the code given stays in the text.
      {kNtFacilityBit | ERROR_FILE_NOT_FOUND, "File not found. (os error 268435458)"},
      {kNtFacilityBit | 0xFFFF, "OS Error 268500991 (FormatMessageW() returned error 317) (os error 268500991)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(system_error_text(c.code), c.expected) << c.code;
  }
}

}  // namespace
}  // namespace appshell::win32
