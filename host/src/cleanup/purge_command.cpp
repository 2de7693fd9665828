/*
 * Builds the pieces of the elevated PowerShell launch: the program path below the system folder,
 * and parameters that carry the purge script as Base64 of its UTF-16LE bytes.
 */
#include "cleanup/purge_command.hpp"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "appshell/base64.hpp"
#include "appshell/utf8.hpp"
#include "appshell/win32/wide_text.hpp"

namespace quenloft {

std::string encode_powershell_command(std::string_view script) {
  const std::u16string units = appshell::utf8::to_utf16(script);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  // Low byte first, as UTF-16LE needs: the unit 0x0041 becomes the bytes 0x41, 0x00.
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return appshell::base64_encode(bytes);
}

std::string purge_program_path() {
  std::vector<wchar_t> folder(MAX_PATH);
  UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  // A result of 0, or one still too large after the second call, yields an empty path rather than
  // a bare program name.
  if (length >= folder.size()) {  // too small: the length asked for, terminator included
    folder.resize(length);
    length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
  }
  if (length == 0 || length >= folder.size()) return {};
  return appshell::win32::from_wide(std::wstring_view(folder.data(), length)) +
         std::string(kPurgeProgramInSystemFolder);
}

std::string purge_parameters() {
  return "-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand " + encode_powershell_command(kPurgeScript);
}

}  // namespace quenloft
