#pragma once
// The hash that places the embedded files in their slots. The generator lays the table out
// with exactly these functions and the program finds its rows with them, so they live in
// one header that both include; changing anything here changes every generated table.
//
// Layout ("hash and displace"): one 64-bit hash of the key picks a bucket; the bucket's
// displacement, chosen by the generator, turns the same hash into the slot. A lookup hashes
// the key's bytes once and then does a few integer operations.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace appshell::asset_hash {

inline constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnvPrime = 0x00000100000001b3ULL;
inline constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15ULL;

// FNV-1a mixes its low bits poorly, and both halves of the hash are used, so every value
// goes through this finaliser (MurmurHash3's fmix64) before it is split.
constexpr std::uint64_t finalise(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// Seeded FNV-1a over the key's bytes.
constexpr std::uint64_t hash(std::string_view key, std::uint64_t seed) {
  std::uint64_t h = kFnvOffsetBasis ^ (seed * kGoldenGamma);
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnvPrime;
  }
  return finalise(h);
}

constexpr std::size_t bucket_of(std::uint64_t h, std::size_t bucket_count) {
  return static_cast<std::size_t>((h >> 32) % bucket_count);
}

constexpr std::size_t slot_of(std::uint64_t h, std::uint32_t displacement, std::size_t slot_count) {
  return static_cast<std::size_t>(finalise(h + displacement * kGoldenGamma) % slot_count);
}

// The slot of a key in a table of slot_count slots with these parameters. Both spans must be
// non-empty.
constexpr std::size_t slot(std::string_view key, std::uint64_t seed, std::span<const std::uint32_t> displacements,
                           std::size_t slot_count) {
  const std::uint64_t h = hash(key, seed);
  return slot_of(h, displacements[bucket_of(h, displacements.size())], slot_count);
}

}  // namespace appshell::asset_hash
