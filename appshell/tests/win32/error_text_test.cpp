#include "appshell/win32/error_text.hpp"

#include <windows.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <string>

#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

constexpr std::uint32_t kNtFacilityBit = 0x10000000;

// What this machine's FormatMessageW says for `code` in `source` (null: the system table),
// read independently of the code under test: the texts differ between systems (and
// languages), the rules around them do not.
struct SystemMessage {
  bool found;
  std::string text;  // trailing white space removed
  DWORD failure;     // FormatMessageW's error when nothing was found
};

SystemMessage format_message(DWORD code, HMODULE source) {
  const DWORD flags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | (source ? FORMAT_MESSAGE_FROM_HMODULE : 0);
  wchar_t buffer[2048] = {};
  const DWORD length = FormatMessageW(flags, source, code, 0, buffer, 2048, nullptr);
  if (length == 0) return {false, {}, GetLastError()};
  std::wstring text(buffer, length);
  while (!text.empty() && std::iswspace(text.back())) text.pop_back();
  return {true, from_wide(text), 0};
}

std::string expected_text(std::uint32_t code, HMODULE source, DWORD lookup) {
  const SystemMessage message = format_message(lookup, source);
  const std::string head = message.found ? message.text
                                         : "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
                                               std::to_string(message.failure) + ")";
  return head + " (os error " + std::to_string(code) + ")";
}

TEST(SystemErrorText, TheSystemsMessageTrimmedWithTheCodeAppended) {
  for (const std::uint32_t code :
       {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED}, DWORD{ERROR_BAD_EXE_FORMAT}}) {
    SCOPED_TRACE(code);
    const SystemMessage message = format_message(code, nullptr);
    ASSERT_TRUE(message.found) << "every system has a text for this code";
    const std::string text = system_error_text(code);
    EXPECT_EQ(text, message.text + " (os error " + std::to_string(code) + ")");
    // The system's texts end in a line break; none of it may reach the page.
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
  }
}

TEST(SystemErrorText, ACodeWithoutTextNamesFormatMessagesOwnFailure) {
  const SystemMessage message = format_message(0xFFFF, nullptr);
  ASSERT_FALSE(message.found) << "0xFFFF has a text on this system: " << message.text;
  EXPECT_EQ(system_error_text(0xFFFF), "OS Error 65535 (FormatMessageW() returned error " +
                                           std::to_string(message.failure) + ") (os error 65535)");
}

// A Win32 error with the NT bit carries an NTSTATUS: looked up, without the bit, in NTDLL's
// table (where the system falls back to its own table as FormatMessageW does); the code
// given stays in the text.
TEST(SystemErrorText, TheNtBitIsLookedUpWithoutItInNtdll) {
  HMODULE ntdll = GetModuleHandleW(L"NTDLL.DLL");
  ASSERT_NE(ntdll, nullptr);
  for (const std::uint32_t status :
       {std::uint32_t{0xC0000005}, std::uint32_t{ERROR_FILE_NOT_FOUND}, std::uint32_t{0xFFFF}}) {
    const std::uint32_t code = kNtFacilityBit | status;
    SCOPED_TRACE(code);
    EXPECT_EQ(system_error_text(code), expected_text(code, ntdll, code & ~kNtFacilityBit));
  }
}

}  // namespace
}  // namespace appshell::win32
