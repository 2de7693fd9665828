#include "slot_layout.hpp"

#include <appshell/asset_hash.hpp>

#include <algorithm>
#include <numeric>
#include <set>

namespace assetgen {
namespace {

namespace hash = appshell::asset_hash;

constexpr std::uint64_t kSeedsToTry = 1000;
constexpr std::uint32_t kDisplacementsToTry = 1U << 20;

// Places the buckets, largest first, each at the first displacement that puts all of its
// keys into free slots; false when some bucket fits nowhere with this seed.
bool place(const std::vector<std::uint64_t>& hashes, std::size_t bucket_count, SlotLayout& layout) {
  const std::size_t n = hashes.size();
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t k = 0; k < n; ++k) buckets[hash::bucket_of(hashes[k], bucket_count)].push_back(k);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  std::vector<bool> taken(n, false);
  layout.displacements.assign(bucket_count, 0);
  layout.slot_of_key.assign(n, 0);
  std::vector<std::size_t> slots;
  for (std::size_t b : order) {
    if (buckets[b].empty()) break;
    bool placed = false;
    for (std::uint32_t d = 0; d < kDisplacementsToTry && !placed; ++d) {
      slots.clear();
      for (std::size_t k : buckets[b]) {
        const std::size_t s = hash::slot_of(hashes[k], d, n);
        if (taken[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) break;
        slots.push_back(s);
      }
      if (slots.size() != buckets[b].size()) continue;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        taken[slots[i]] = true;
        layout.slot_of_key[buckets[b][i]] = slots[i];
      }
      layout.displacements[b] = d;
      placed = true;
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

appshell::Result<SlotLayout> lay_out_slots(std::span<const std::string> keys) {
  if (std::set<std::string>(keys.begin(), keys.end()).size() != keys.size()) {
    return appshell::make_error("the keys are not all different");
  }
  SlotLayout layout;
  if (keys.empty()) return layout;

  // About four keys to a bucket keeps the parameters small and the search short.
  const std::size_t bucket_count = (keys.size() + 3) / 4;
  std::vector<std::uint64_t> hashes(keys.size());
  for (std::uint64_t seed = 0; seed < kSeedsToTry; ++seed) {
    for (std::size_t k = 0; k < keys.size(); ++k) hashes[k] = hash::hash(keys[k], seed);
    // Keys of one bucket with the same full hash could never be told apart.
    if (std::set<std::uint64_t>(hashes.begin(), hashes.end()).size() != keys.size()) continue;
    layout.seed = seed;
    if (place(hashes, bucket_count, layout)) return layout;
  }
  return appshell::make_error("no perfect-hash parameters found for " + std::to_string(keys.size()) + " keys");
}

}  // namespace assetgen
