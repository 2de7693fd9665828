#pragma once
// Base64 (RFC 4648, section 4): the standard alphabet, "=" padding, no line breaks.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace appshell {

std::string base64_encode(std::span<const std::uint8_t> bytes);
std::string base64_encode(std::string_view bytes);

}  // namespace appshell
