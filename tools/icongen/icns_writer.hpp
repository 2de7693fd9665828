#pragma once
// Apple .icns files with PNG-coded entries.

#include <array>
#include <cstdint>
#include <vector>

namespace icongen {

struct IcnsEntry {
  std::array<char, 4> type;  // e.g. "ic07" for 128 x 128
  std::vector<std::uint8_t> png;
};

std::vector<std::uint8_t> write_icns(const std::vector<IcnsEntry>& entries);

}  // namespace icongen
