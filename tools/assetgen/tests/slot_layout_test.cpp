/*
 * Checks that lay_out_slots gives every key a different slot and that the program's
 * appshell::asset_hash::slot finds each key where the generator put it. It also checks that the
 * same keys give the same layout, and how empty and duplicate key lists are handled.
 */
#include "slot_layout.hpp"

#include <gtest/gtest.h>
#include <appshell/asset_hash.hpp>

#include <set>

namespace {

void expect_perfect(const std::vector<std::string>& keys) {
  const auto layout = assetgen::lay_out_slots(keys);
  ASSERT_TRUE(layout.ok()) << layout.error().description;
  ASSERT_EQ(layout->slot_of_key.size(), keys.size());
  // Equal sizes of slot_of_key, the key list and the set of its slots mean no two keys share a
  // slot.
  EXPECT_EQ(std::set<std::size_t>(layout->slot_of_key.begin(), layout->slot_of_key.end()).size(), keys.size());
  // The program finds each key where the generator put it.
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // The table size passed is the key count, since the layout has exactly one slot per key.
    EXPECT_EQ(appshell::asset_hash::slot(keys[k], layout->seed, layout->displacements, keys.size()),
              layout->slot_of_key[k])
        << keys[k];
  }
}

TEST(LayOutSlots, GivesEveryKeyASlotOfItsOwnAmongExactlyAsManySlots) {
  expect_perfect({"/avatar-round.png", "/overlay.js", "/overlay.html", "/glass.css"});
  expect_perfect({"/only"});
  // Keys that differ in one byte only, and enough of them that a lucky seed alone would
  // never do.
  std::vector<std::string> many;
  many.reserve(3000);
  // 3000 keys give (3000 + 3) / 4 = 750 buckets for the search.
  for (int i = 0; i < 3000; ++i) many.push_back("/page" + std::to_string(i) + ".html");
  expect_perfect(many);
}

TEST(LayOutSlots, IsDeterministic) {
  const std::vector<std::string> keys = {"/a.html", "/b.js", "/c.css", "/d/e.png", "/f"};
  const auto first = assetgen::lay_out_slots(keys);
  const auto second = assetgen::lay_out_slots(keys);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->seed, second->seed);
  EXPECT_EQ(first->displacements, second->displacements);
  EXPECT_EQ(first->slot_of_key, second->slot_of_key);
}

TEST(LayOutSlots, EmptyAndDuplicateKeys) {
  const auto none = assetgen::lay_out_slots({});
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->displacements.empty());
  // Duplicates fail before any seed is tried.
  EXPECT_FALSE(assetgen::lay_out_slots(std::vector<std::string>{"/a", "/a"}).ok());
}

}  // namespace
