#pragma once
// The search for perfect-hash parameters: every key gets a slot of its own, and there are
// exactly as many slots as keys.

#include <appshell/result.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace assetgen {

struct SlotLayout {
  std::uint64_t seed = 0;
  std::vector<std::uint32_t> displacements;  // one per bucket; empty when there are no keys
  std::vector<std::size_t> slot_of_key;      // by the keys' order as given
};

// Deterministic: the same keys in the same order always give the same layout. Fails only for
// duplicate keys (or an astronomically unlucky set).
appshell::Result<SlotLayout> lay_out_slots(std::span<const std::string> keys);

}  // namespace assetgen
