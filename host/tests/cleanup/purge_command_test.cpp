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

// Elevated, it takes nothing from the environment it inherits nor from the user's own
// module folder: the Windows folder from the system, modules only from the system's folder
// (set before the first command loads its module), the delivery-optimisation command
// through its module imported by full path, and nothing at all without a Windows folder.
constexpr std::string_view kScript =
    R"($w = [System.Environment]::GetFolderPath('Windows'); if ($w) { )"
    R"($env:PSModulePath = "$w\System32\WindowsPowerShell\v1.0\Modules"; )"
    R"(Stop-Service -Name wuauserv,bits -Force -ErrorAction SilentlyContinue; )"
    R"(Remove-Item -Path "$w\SoftwareDistribution\Download\*" -Recurse -Force -ErrorAction SilentlyContinue; )"
    R"(Start-Service -Name wuauserv,bits -ErrorAction SilentlyContinue; )"
    R"(if (Import-Module -Name "$w\System32\WindowsPowerShell\v1.0\Modules\DeliveryOptimization" -PassThru )"
    R"(-ErrorAction SilentlyContinue) { )"
    R"(DeliveryOptimization\Delete-DeliveryOptimizationCache -Force -ErrorAction SilentlyContinue } })";
// No profile script runs elevated; nothing waits for an answer in a hidden window.
constexpr std::string_view kPrefix = "-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand ";

std::vector<BYTE> decode_base64(const std::string& text) {
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size, nullptr,
                            nullptr)) {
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
  const std::string parameters = purge_parameters();
  ASSERT_TRUE(parameters.starts_with(kPrefix)) << parameters.substr(0, kPrefix.size());
  const std::string encoded = parameters.substr(kPrefix.size());
  EXPECT_EQ(encoded.size() % 4, 0u);
  EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);

  const std::vector<BYTE> bytes = decode_base64(encoded);
  ASSERT_EQ(bytes.size() % 2, 0u);
  std::string script;
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    EXPECT_EQ(bytes[i + 1], 0) << "a unit beyond plain ASCII at " << i / 2;
    script += static_cast<char>(bytes[i]);
  }
  EXPECT_EQ(script, kScript);
  EXPECT_EQ(kPurgeScript, kScript);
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
  EXPECT_EQ(appshell::win32::to_wide_string(purge_parameters()).size(), purge_parameters().size() + 1);
}

}  // namespace
}  // namespace quenloft
