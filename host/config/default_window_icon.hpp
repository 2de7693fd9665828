#pragma once
// The default window icon: straight 8-bit RGBA, rows top to bottom. Written by
// tools/icongen together with host/icons/, whose icon.ico holds the same picture as its
// first image; rewrite both with the regenerate-icons target, never by hand.

#include <array>
#include <cstdint>

namespace quenloft {

inline constexpr std::uint32_t kDefaultWindowIconWidth = 32;
inline constexpr std::uint32_t kDefaultWindowIconHeight = 32;
extern const std::array<std::uint8_t, 4096> kDefaultWindowIconRgba;

}  // namespace quenloft
