#include "cleanup/purge_command.hpp"

#include <cstdint>
#include <vector>

#include "appshell/base64.hpp"
#include "appshell/utf8.hpp"

namespace quenloft {

std::string encode_powershell_command(std::string_view script) {
  const std::u16string units = appshell::utf8::to_utf16(script);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return appshell::base64_encode(bytes);
}

std::string purge_parameters() {
  return "-NoProfile -WindowStyle Hidden -EncodedCommand " + encode_powershell_command(kPurgeScript);
}

}  // namespace quenloft
