// The program's own embedded table, generated from the front-end folder at build time,
// against the files of that folder.

#include <gtest/gtest.h>
#include <appshell/assets.hpp>

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "asset_table.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const fs::path kFolder = QUENLOFT_ASSET_FOLDER;

// Reads the whole file as raw bytes. A file that cannot be opened marks the test failed but still
// returns an empty vector, so the comparison that follows fails as well and names the key.
Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// SHA-256 and Base64 from Windows itself (CNG and CryptoAPI), independent of ours.
std::string windows_script_hash(const Bytes& bytes) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  // CNG calls return an NTSTATUS where 0 is success. Each failure returns a message in place of
  // the hash, and that message can never equal the table's text, so the test fails with a readable
  // reason.
  if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return "no SHA-256";
  // The owners free the handles on every return path. hash_owner is declared later, so it is
  // destroyed first, before its provider is closed.
  std::unique_ptr<void, void (*)(void*)> algorithm_owner(algorithm,
                                                         [](void* a) { BCryptCloseAlgorithmProvider(a, 0); });
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) != 0) return "no hash object";
  std::unique_ptr<void, void (*)(void*)> hash_owner(hash, [](void* h) { BCryptDestroyHash(h); });
  // 32 bytes is the size of a SHA-256 digest.
  UCHAR digest[32];
  if (BCryptHashData(hash, const_cast<UCHAR*>(bytes.data()), static_cast<ULONG>(bytes.size()), 0) != 0 ||
      BCryptFinishHash(hash, digest, sizeof digest, 0) != 0) {
    return "hashing failed";
  }
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // The first call only asks for the size. The second fills the buffer and reports the length
  // without the terminating zero, so the resize drops that zero.
  DWORD size = 0;
  if (!CryptBinaryToStringA(digest, sizeof digest, flags, nullptr, &size)) return "no Base64";
  std::string text(size, '\0');
  if (!CryptBinaryToStringA(digest, sizeof digest, flags, text.data(), &size)) return "no Base64";
  text.resize(size);
  return "'sha256-" + text + "'";
}

// Dereferences the default operations without a null check.
const appshell::AssetOperations& ops() { return *appshell::default_asset_operations(); }

TEST(EmbeddedAssetTable, HoldsThePagesFourFilesDecodedExactly) {
  const appshell::AssetTable table = quenloft::embedded_asset_table();
  std::set<std::string_view> keys;
  // Gathered into a set, so the comparison ignores order and any duplicate key collapses.
  for (const appshell::AssetEntry& row : ops().iterate_assets(table)) keys.insert(row.key);
  EXPECT_EQ(keys, (std::set<std::string_view>{"/avatar-round.png", "/glass.css", "/overlay.html", "/overlay.js"}));

  for (const char* name : {"avatar-round.png", "glass.css", "overlay.html", "overlay.js"}) {
    const std::string key = std::string("/") + name;
    const Bytes file = read_file(kFolder / name);
    // get_asset must undo the stored form and give back the file byte for byte.
    const auto decoded = ops().get_asset(table, key);
    ASSERT_TRUE(decoded.has_value()) << key;
    EXPECT_EQ(*decoded, file) << key;
  }
  // The picture is stored as it is: a meta-block header of 3 or 4 bytes (by its size), the
  // file, and the empty last meta-block.
  const appshell::AssetEntry* png = table.entries.find("/avatar-round.png");
  ASSERT_NE(png, nullptr);
  const Bytes picture = read_file(kFolder / "avatar-round.png");
  ASSERT_LT(picture.size(), std::size_t{1} << 20);
  // For a 40000-byte picture this gives 3 + 40000 + 1 = 40004 stored bytes. The size bound above
  // keeps the file within what a 4-byte header covers.
  const std::size_t header = picture.size() <= 65536 ? 3 : 4;
  ASSERT_EQ(png->compressed.size(), header + picture.size() + 1);
  EXPECT_TRUE(
      std::equal(picture.begin(), picture.end(), png->compressed.begin() + static_cast<std::ptrdiff_t>(header)));
  for (const char* key : {"/glass.css", "/overlay.html", "/overlay.js"}) {
    // key + 1 skips the leading slash, so "/glass.css" reads "glass.css". Each text file must be
    // stored smaller than the original.
    EXPECT_LT(table.entries.find(key)->compressed.size(), read_file(kFolder / (key + 1)).size()) << key;
  }
  // Lookup is case-sensitive, and no index page is added beside the four files.
  EXPECT_EQ(table.entries.find("/Overlay.html"), nullptr);
  EXPECT_EQ(table.entries.find("/index.html"), nullptr);
}

TEST(EmbeddedAssetTable, HashesThePageScriptOnly) {
  const appshell::AssetTable table = quenloft::embedded_asset_table();
  const Bytes script = read_file(kFolder / "overlay.js");
  const std::string expected = windows_script_hash(script);
  ASSERT_EQ(table.script_hashes.size(), 1U);
  EXPECT_EQ(table.script_hashes[0].kind, appshell::ScriptSourceHash::Kind::Script);
  EXPECT_EQ(table.script_hashes[0].text, expected);
  // 32 digest bytes make 44 Base64 characters; with "'sha256-" (8) and the closing quote (1) that
  // is 53.
  EXPECT_EQ(expected.size(), 53U);
  EXPECT_TRUE(table.page_hashes.slots.empty());

  // The page's script hashes are the single script hash, since there are no per-page slots.
  const auto for_page = ops().script_hashes_for(table, "/overlay.html");
  ASSERT_EQ(for_page.size(), 1U);
  EXPECT_EQ(for_page[0].text, expected);
}

}  // namespace
