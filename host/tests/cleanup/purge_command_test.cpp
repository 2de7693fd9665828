// The elevated purge's command line, checked against the script written out here and a
// Base64 decoder of the system's own.

#include "cleanup/purge_command.hpp"

#include <windows.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/win32/wide_text.hpp"

namespace quenloft {
namespace {

constexpr std::string_view kScript =
    R"(Stop-Service -Name wuauserv,bits -Force -ErrorAction SilentlyContinue; )"
    R"(Remove-Item -Path "$env:SystemRoot\SoftwareDistribution\Download\*" -Recurse -Force -ErrorAction SilentlyContinue; )"
    R"(Start-Service -Name wuauserv,bits -ErrorAction SilentlyContinue; )"
    R"(Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue)";
constexpr std::string_view kPrefix = "-NoProfile -WindowStyle Hidden -EncodedCommand ";

std::vector<BYTE> decode_base64(const std::string& text) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                            nullptr, nullptr)) {
    return {};
  }
  std::vector<BYTE> bytes(size);
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, bytes.data(), &size,
                            nullptr, nullptr)) {
    return {};
  }
  bytes.resize(size);
  return bytes;
}

TEST(PurgeCommand, ParametersCarryTheScriptAsBase64OfUtf16le) {
  ASSERT_EQ(kScript.size(), 320u);
  EXPECT_EQ(kPurgeScript, kScript);

  const std::string parameters = purge_parameters();
  ASSERT_EQ(parameters.size(), 903u);
  ASSERT_TRUE(parameters.starts_with(kPrefix));
  const std::string encoded = parameters.substr(kPrefix.size());
  EXPECT_EQ(encoded.size(), 856u);
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);

  std::vector<BYTE> expected;
  for (const char c : kScript) {
    expected.push_back(static_cast<BYTE>(c));
    expected.push_back(0);
  }
  EXPECT_EQ(decode_base64(encoded), expected);
}

TEST(PurgeCommand, EncodesCharactersBeyondAsciiLowByteFirst) {
  // U+20AC is 0xAC 0x20 in UTF-16LE; U+1F600 the surrogate pair D83D DE00.
  const std::vector<BYTE> expected = {'a', 0, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(decode_base64(encode_powershell_command("a\u20AC\U0001F600")), expected);
  EXPECT_EQ(encode_powershell_command(""), "");
}

TEST(WideString, EndsInExactlyOneZeroUnit) {
  struct Case {
    std::string_view text;
    std::vector<wchar_t> wide;
  };
  for (const Case& c : {
           Case{"", {0}},
           Case{"runas", {L'r', L'u', L'n', L'a', L's', 0}},
           Case{"\xC3\xA9\xF0\x9F\x98\x80", {0xE9, 0xD83D, 0xDE00, 0}},
           Case{"a\xFF", {L'a', 0xFFFD, 0}},
       }) {
    EXPECT_EQ(appshell::win32::to_wide_string(c.text), c.wide) << c.text;
  }
  EXPECT_EQ(appshell::win32::to_wide_string(purge_parameters()).size(), 904u);
}

}  // namespace
}  // namespace quenloft
