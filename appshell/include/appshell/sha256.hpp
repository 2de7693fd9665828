#pragma once
// SHA-256 (FIPS 180-4) of a byte string.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace appshell {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view bytes);

}  // namespace appshell
