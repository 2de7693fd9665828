#include <gtest/gtest.h>
#include <appshell/assets.hpp>

#include <set>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;
using appshell::AssetEntry;

// The reference encoder's stream (quality 11) for this text.
constexpr std::string_view kCssText = "body { margin: 0; background: transparent; }\np { color: #333; }\n";
constexpr std::uint8_t kCssStream[] = {
    0x1f, 0x3f, 0x00, 0xe0, 0x8c, 0xc3, 0x38, 0x16, 0xbc, 0x08, 0xbb, 0xea, 0x5c, 0x83, 0xcc, 0xec,
    0xc0, 0xcd, 0x3d, 0x85, 0x3e, 0x70, 0xc8, 0x01, 0xfb, 0x05, 0x2f, 0x91, 0xb5, 0x82, 0x8d, 0xb1,
    0xf3, 0xb5, 0x55, 0x10, 0x22, 0xa8, 0xf5, 0xff, 0xdf, 0xbc, 0xe6, 0x8e, 0x19, 0xad, 0x18,
};

// One uncompressed meta-block (up to 64 KiB) and the empty last one, framed by hand.
Bytes stored(std::string_view text) {
  const auto v = static_cast<std::uint32_t>((text.size() - 1) << 4 | 1U << 20);
  Bytes out = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16)};
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0x03);
  return out;
}

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A small table laid out the way the generator does (one bucket; the first displacement
// that separates the keys), over rows that live in this fixture.
template <class Row>
struct Layout {
  std::vector<std::uint32_t> displacements;
  std::vector<Row> slots;

  explicit Layout(const std::vector<Row>& rows) {
    for (std::uint32_t d = 0;; ++d) {
      std::set<std::size_t> used;
      for (const Row& row : rows) used.insert(appshell::asset_hash::slot(row.key, 0, std::span(&d, 1), rows.size()));
      if (used.size() != rows.size()) continue;
      displacements = {d};
      slots.resize(rows.size());
      for (const Row& row : rows) slots[appshell::asset_hash::slot(row.key, 0, displacements, rows.size())] = row;
      return;
    }
  }
  appshell::PerfectHashMap<Row> map() const { return {0, displacements, slots}; }
};

struct Fixture {
  Bytes page = stored("<p>page</p>");
  Bytes script = stored("go();");
  Layout<AssetEntry> layout{{{"/glass.css", kCssStream}, {"/overlay.html", page}, {"/overlay.js", script}}};
  appshell::AssetTable table{layout.map(), {}, {}};
};

const appshell::AssetOperations& ops() { return *appshell::default_asset_operations(); }

TEST(AssetLookup, FindsEachKeyInPlace) {
  Fixture f;
  for (const AssetEntry& row : ops().iterate_assets(f.table)) {
    const AssetEntry* found = f.table.entries.find(row.key);
    ASSERT_NE(found, nullptr) << row.key;
    EXPECT_EQ(found, &row);  // the slot itself: nothing copied
  }
  EXPECT_EQ(f.table.entries.find("/glass.css")->compressed.data(), kCssStream);
  EXPECT_EQ(f.table.entries.find("/overlay.html")->compressed.data(), f.page.data());
  EXPECT_EQ(ops().iterate_assets(f.table).size(), 3U);
}

TEST(AssetLookup, AbsentKeys) {
  Fixture f;
  const AssetEntry& html = *f.table.entries.find("/overlay.html");
  const auto html_slot = static_cast<std::size_t>(&html - f.layout.slots.data());
  // A key that is not in the table but hashes to the page's slot.
  std::string collider;
  for (int i = 0; collider.empty(); ++i) {
    const std::string candidate = "/x" + std::to_string(i);
    if (appshell::asset_hash::slot(candidate, 0, f.layout.displacements, 3) == html_slot) collider = candidate;
  }
  for (const std::string_view key :
       {std::string_view("/missing.html"), std::string_view("/Overlay.html"), std::string_view("/OVERLAY.HTML"),
        std::string_view("overlay.html"), std::string_view("/overlay.htm"), std::string_view("/overlay.html/"),
        std::string_view("/overlay.html\0", 14), std::string_view(""), std::string_view(collider)}) {
    EXPECT_EQ(f.table.entries.find(key), nullptr) << key;
    EXPECT_EQ(ops().get_asset(f.table, key), std::nullopt) << key;
  }
  const appshell::AssetTable empty{};
  EXPECT_EQ(empty.entries.find("/overlay.html"), nullptr);
  EXPECT_TRUE(ops().iterate_assets(empty).empty());
}

TEST(AssetLookup, DecodesIntoANewBufferEachTime) {
  Fixture f;
  auto first = ops().get_asset(f.table, "/glass.css");
  auto second = ops().get_asset(f.table, "/glass.css");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, bytes_of(kCssText));
  EXPECT_EQ(*second, *first);
  EXPECT_NE(first->data(), second->data());
  EXPECT_EQ(ops().get_asset(f.table, "/overlay.html"), bytes_of("<p>page</p>"));
  EXPECT_EQ(ops().get_asset(f.table, "/overlay.js"), bytes_of("go();"));
}

// Brotli carries no checksum, so only damage that breaks the stream's structure can be seen;
// each such stream is absent, and the sanitizers see that no partial buffer is left behind.
TEST(AssetLookup, StreamsThatDoNotDecodeAreAbsent) {
  const Bytes css(std::begin(kCssStream), std::end(kCssStream));
  const Bytes page = stored("<p>page</p>");
  std::vector<Bytes> broken = {{}, {0xff, 0xff, 0xff, 0xff}, Bytes(64, 0xff)};
  for (const Bytes& good : {css, page}) {
    for (std::size_t n = 0; n < good.size(); ++n)
      broken.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    Bytes trailing = good;
    trailing.push_back(0);
    broken.push_back(trailing);
  }
  for (const Bytes& stream : broken) {
    EXPECT_EQ(appshell::decode_brotli(stream), std::nullopt) << stream.size() << " bytes";
    const Layout<AssetEntry> layout({{"/broken.css", stream}});
    const appshell::AssetTable table{layout.map(), {}, {}};
    EXPECT_NE(table.entries.find("/broken.css"), nullptr);
    EXPECT_EQ(ops().get_asset(table, "/broken.css"), std::nullopt) << stream.size() << " bytes";
  }
  // 20,000 "z" in 13 bytes: far more than the decoder's first guess of the buffer's size.
  const Bytes zs = {0x1f, 0x1f, 0x4e, 0xf8, 0x25, 0xf4, 0xe2, 0xb1, 0x40, 0x20, 0xbb, 0x08, 0x00};
  EXPECT_EQ(appshell::decode_brotli(zs), Bytes(20000, 'z'));
}

TEST(AssetLookup, ScriptHashesForAPageAreTheCommonOnesThenItsOwn) {
  const appshell::ScriptSourceHash common[] = {{appshell::ScriptSourceHash::Kind::Script, "'sha256-common'"}};
  const appshell::ScriptSourceHash own[] = {{appshell::ScriptSourceHash::Kind::Script, "'sha256-own'"}};
  const Layout<appshell::PageScriptHashes> pages({{"/overlay.html", own}, {"/other.html", {}}});
  const appshell::AssetTable table{{}, common, pages.map()};

  auto texts = [&](std::string_view page) {
    std::vector<std::string_view> out;
    for (const auto& h : ops().script_hashes_for(table, page)) out.push_back(h.text);
    return out;
  };
  EXPECT_EQ(texts("/overlay.html"), (std::vector<std::string_view>{"'sha256-common'", "'sha256-own'"}));
  EXPECT_EQ(texts("/other.html"), (std::vector<std::string_view>{"'sha256-common'"}));
  EXPECT_EQ(texts("/unknown.html"), (std::vector<std::string_view>{"'sha256-common'"}));
  ops().start(table);  // does nothing, and may be called on any table
}

}  // namespace
