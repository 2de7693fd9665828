// Tables generated at build time (from tests/fixture and from an empty folder) and compiled
// in, read through the program's own operations.

#include <gtest/gtest.h>
#include <appshell/assets.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "asset_folder.hpp"
#include "generated_table.hpp"

namespace fixture {
appshell::AssetTable asset_table();
appshell::AssetTable empty_table();
}  // namespace fixture

namespace {

using Bytes = std::vector<std::uint8_t>;
const appshell::AssetOperations& ops() { return *appshell::default_asset_operations(); }

Bytes read_fixture(const std::string& key) {
  std::ifstream in(std::string(ASSETGEN_FIXTURE_DIR) + key, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GeneratedTable, HoldsEveryFileOfTheFolderUnderItsKey) {
  const appshell::AssetTable table = fixture::asset_table();
  const std::set<std::string_view> expected = {"/images/dot.png", "/index.html", "/scripts/app.js",
                                               "/scripts/lib/util.js", "/style.css"};
  std::set<std::string_view> keys;
  const auto rows = ops().iterate_assets(table);
  for (const appshell::AssetEntry& row : rows) {
    keys.insert(row.key);
    // Found in its own slot, in place, and decoded to the file.
    EXPECT_EQ(table.entries.find(row.key), &row);
    EXPECT_EQ(ops().get_asset(table, row.key), read_fixture(std::string(row.key))) << row.key;
  }
  EXPECT_EQ(keys, expected);

  // The image is stored, not compressed: its stream is its bytes and five bytes of framing
  // at most.
  const appshell::AssetEntry* png = table.entries.find("/images/dot.png");
  ASSERT_NE(png, nullptr);
  EXPECT_LE(png->compressed.size(), read_fixture("/images/dot.png").size() + 5);
}

TEST(GeneratedTable, HashesEveryScriptAndNothingElse) {
  const appshell::AssetTable table = fixture::asset_table();
  // Independently: openssl dgst -sha256 -binary FILE | base64.
  const std::vector<std::string_view> expected = {"'sha256-gh/3c9lrbMEH5lJv0/6UmYnCb64iewUS9YZKoOD6hyQ='",
                                                  "'sha256-4kj9yol/tSgkO9OaZHLpYSCFSgQDnW7FNBBMIt3SOyI='"};
  std::vector<std::string_view> texts;
  for (const appshell::ScriptSourceHash& h : table.script_hashes) {
    EXPECT_EQ(h.kind, appshell::ScriptSourceHash::Kind::Script);
    EXPECT_EQ(h.text.size(), 53U);
    texts.push_back(h.text);
  }
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(table.page_hashes.slots.empty());

  const auto for_page = ops().script_hashes_for(table, "/index.html");
  ASSERT_EQ(for_page.size(), 2U);
  EXPECT_EQ(for_page[0].text, expected[0]);
}

TEST(GeneratedTable, FromAnEmptyFolderHoldsNothing) {
  const appshell::AssetTable table = fixture::empty_table();
  EXPECT_TRUE(ops().iterate_assets(table).empty());
  EXPECT_TRUE(table.script_hashes.empty());
  EXPECT_EQ(ops().get_asset(table, "/index.html"), std::nullopt);
  EXPECT_EQ(ops().get_asset(table, ""), std::nullopt);
}

// The generator itself, run over a scratch copy of the fixture: the script's hash follows
// the script, and only that one.
TEST(Assetgen, RegeneratedTableFollowsAChangedScript) {
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("assetgen-test-" + std::to_string(::getpid()));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::copy(ASSETGEN_FIXTURE_DIR, scratch / "src", fs::copy_options::recursive);

  auto generate = [&] {
    const fs::path out = scratch / "out" / "table.cpp";
    const std::string command = std::string("\"") + ASSETGEN_EXE + "\" \"" + (scratch / "src").string() + "\" \"" +
                                out.string() + "\" scratch::table";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string before = generate();
  EXPECT_NE(before.find("'sha256-gh/3c9lrbMEH5lJv0/6UmYnCb64iewUS9YZKoOD6hyQ='"), std::string::npos);
  EXPECT_EQ(generate(), before) << "the generator is not deterministic";

  { std::ofstream(scratch / "src" / "scripts" / "app.js", std::ios::binary | std::ios::trunc) << "abc"; }
  const std::string after = generate();
  // SHA-256("abc") from FIPS 180-2, appendix B.1.
  EXPECT_NE(after.find("'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='"), std::string::npos);
  EXPECT_EQ(after.find("'sha256-gh/3c9lrbMEH5lJv0/6UmYnCb64iewUS9YZKoOD6hyQ='"), std::string::npos);
  EXPECT_NE(after.find("'sha256-4kj9yol/tSgkO9OaZHLpYSCFSgQDnW7FNBBMIt3SOyI='"), std::string::npos);

  // In memory too, through the same steps: the table still gives back the new script.
  const auto files = assetgen::read_asset_folder(scratch / "src");
  ASSERT_TRUE(files.ok());
  const auto table = assetgen::build_table(files.value());
  ASSERT_TRUE(table.ok()) << table.error().description;
  EXPECT_EQ(table->script_hashes.front(), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  fs::remove_all(scratch);
}

TEST(Assetgen, MissingFolderIsAnError) {
  EXPECT_FALSE(assetgen::read_asset_folder("/nonexistent/assetgen/folder").ok());
}

}  // namespace
