#include <gtest/gtest.h>
#include <appshell/asset_protocol.hpp>

#include <map>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Operations over a plain map, recording every key asked for: the resolution is tested on
// its own, apart from the hashing and decoding beneath it.
// The operations are plain function pointers, so what they read and record lives here.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): as said
std::map<std::string, Bytes, std::less<>> g_files;
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): as said
std::vector<std::string> g_asked;

std::optional<Bytes> fake_get_asset(const appshell::AssetTable&, std::string_view key) {
  g_asked.emplace_back(key);
  const auto it = g_files.find(key);
  if (it == g_files.end()) return std::nullopt;
  return it->second;
}

// Every page has the hash of the shared script; "/overlay.html" also one of its own.
std::vector<appshell::ScriptSourceHash> fake_script_hashes_for(const appshell::AssetTable&, std::string_view key) {
  std::vector<appshell::ScriptSourceHash> hashes{{appshell::ScriptSourceHash::Kind::Script, "'sha256-shared='"}};
  if (key == "/overlay.html") hashes.push_back({appshell::ScriptSourceHash::Kind::Script, "'sha256-own='"});
  return hashes;
}

const appshell::AssetOperations kFakeOperations{
    [](const appshell::AssetTable&) {}, fake_get_asset,
    [](const appshell::AssetTable&) { return std::span<const appshell::AssetEntry>{}; }, fake_script_hashes_for};

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};

class AssetProtocol : public ::testing::Test {
 protected:
  void SetUp() override {
    g_files = {{"/overlay.html", bytes_of("<p>page</p>")},
               {"/overlay.js", bytes_of("go();")},
               {"/glass.css", bytes_of("p{}")},
               {"/avatar-round.png", kPng},
               {"/docs/index.html", bytes_of("<p>docs</p>")},
               {"/notes", bytes_of("plain")},
               {"/picture.js", kPng}};
    g_asked.clear();
  }
  appshell::EmbeddedAssets assets{{}, &kFakeOperations};
};

TEST_F(AssetProtocol, ResolvesRequestsToFilesOfTheTable) {
  struct Case {
    std::string path;
    const char* key;  // nullptr: not found
  };
  const Case cases[] = {
      {"/overlay.html", "/overlay.html"},
      {"/overlay.html/", "/overlay.html"},   // one more "/" is removed
      {"/overlay%2Ehtml", "/overlay.html"},  // a percent-encoded "."
      {"/overlay%2ehtml", "/overlay.html"},
      {"/%6Fverlay.js", "/overlay.js"},
      {"/overlay", "/overlay.html"},  // no ".html": the first fallback
      {"/docs", "/docs/index.html"},  // the second fallback
      {"/docs/", "/docs/index.html"},
      {"/glass.css", "/glass.css"},
      {"/avatar-round.png", "/avatar-round.png"},
      {"overlay.html", "/overlay.html"},          // no leading "/" to remove
      {"/docs\\index.html", "/docs/index.html"},  // "\" separates components too
      {"/docs%5Cindex.html", "/docs/index.html"},
      {"/docs%2Findex.html", "/docs/index.html"},
      {"", nullptr},  // "index.html", which the table does not hold
      {"/", nullptr},
      {"/index.html", nullptr},
      {"/overlay.html//", nullptr},    // only one trailing "/" is removed
      {"//overlay.html", nullptr},     // only one leading "/" is removed
      {"/docs//index.html", nullptr},  // empty components are kept
      {"/./overlay.html", nullptr},
      {"/docs/../overlay.html", nullptr},  // ".." is a name like any other here
      {"/../overlay.html", nullptr},
      {"/%2e%2e/%2e%2e/etc/passwd", nullptr},
      {R"(/..\..\windows\win.ini)", nullptr},
      {"/Overlay.html", nullptr},  // letter case counts
      {"/OVERLAY.HTML", nullptr},
      {"/missing.css", nullptr},
      {"/overlay.html%", nullptr},  // "%" at the end stays "%"
      {"/overlay%zz.html", nullptr},
      {"/overlay.html%00", nullptr},  // NUL bytes, encoded and raw
      {std::string("/overlay.html\0", 14), nullptr},
      {std::string("/over\0lay.html", 14), nullptr},
      {"/%C0%AFoverlay.html", nullptr},  // invalid UTF-8, replaced
      {"/" + std::string(100000, 'a'), nullptr},
      {"/" + std::string(50000, '/'), nullptr},
      {std::string(30000, '%'), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size() < 80 ? c.path : c.path.substr(0, 20) + "... (" + std::to_string(c.path.size()) + ")");
    const auto served = appshell::resolve_asset_request(c.path, assets);
    if (c.key == nullptr) {
      EXPECT_EQ(served, std::nullopt);
      continue;
    }
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->key, c.key);
    EXPECT_EQ(served->body, g_files.at(c.key));
    EXPECT_TRUE(g_files.contains(served->key));
  }
}

TEST_F(AssetProtocol, TriesTheFallbacksInOrderAndStopsAtTheFirstFound) {
  EXPECT_EQ(appshell::resolve_asset_request("/a/b", assets), std::nullopt);
  EXPECT_EQ(g_asked, (std::vector<std::string>{"/a/b", "/a/b.html", "/a/b/index.html", "/index.html"}));

  g_asked.clear();
  EXPECT_TRUE(appshell::resolve_asset_request("/overlay", assets).has_value());
  EXPECT_EQ(g_asked, (std::vector<std::string>{"/overlay", "/overlay.html"}));

  g_asked.clear();
  EXPECT_EQ(appshell::resolve_asset_request("/", assets), std::nullopt);
  EXPECT_EQ(g_asked.front(), "/index.html");

  // The last fallback serves the index for any path once there is one.
  g_files["/index.html"] = bytes_of("<p>index</p>");
  for (const char* path : {"", "/", "/nothing/here", "/../.."}) {
    const auto served = appshell::resolve_asset_request(path, assets);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_EQ(served->key, "/index.html");
    EXPECT_EQ(served->content_type, "text/html");
  }
}

TEST_F(AssetProtocol, InvalidUtf8IsReplacedBeforeTheLookup) {
  EXPECT_EQ(appshell::resolve_asset_request("/a%FFb", assets), std::nullopt);
  EXPECT_EQ(g_asked.front(),
            "/a\xEF\xBF\xBD"
            "b");
}

TEST_F(AssetProtocol, ContentTypeFromThePngSignatureElseTheExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/overlay.html", "text/html"},         {"/overlay.js", "text/javascript"}, {"/glass.css", "text/css"},
      {"/avatar-round.png", "image/png"},     {"/picture.js", "image/png"},  // the bytes decide first
      {"/notes", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    const auto served = appshell::resolve_asset_request(path, assets);
    ASSERT_TRUE(served.has_value()) << path;
    EXPECT_EQ(served->content_type, type) << path;
  }
  EXPECT_EQ(appshell::asset_content_type("/a.HTML", bytes_of("x")), "text/html");
  EXPECT_EQ(appshell::asset_content_type("/a.png", bytes_of("not a png")), "application/octet-stream");
}

TEST_F(AssetProtocol, APolicyGoesWithPagesOnlyAndCarriesThatPagesScriptHashes) {
  constexpr std::string_view kPolicy = "default-src 'none'; script-src 'self'";
  struct Case {
    const char* path;
    const char* policy;  // what is sent: "" for none
  };
  const Case cases[] = {
      {"/overlay.html", "default-src 'none'; script-src 'self' 'sha256-shared=' 'sha256-own='"},
      {"/overlay", "default-src 'none'; script-src 'self' 'sha256-shared=' 'sha256-own='"},  // by the key served
      {"/docs", "default-src 'none'; script-src 'self' 'sha256-shared='"},
      {"/overlay.js", ""},
      {"/glass.css", ""},
      {"/avatar-round.png", ""},
      {"/notes", ""},
  };
  for (const Case& c : cases) {
    const auto served = appshell::resolve_asset_request(c.path, assets, kPolicy);
    ASSERT_TRUE(served.has_value()) << c.path;
    EXPECT_EQ(served->content_security_policy, c.policy) << c.path;
  }
  const auto without = appshell::resolve_asset_request("/overlay.html", assets);
  ASSERT_TRUE(without.has_value());
  EXPECT_EQ(without->content_security_policy, "") << "no policy configured, none sent";
}

TEST(PageContentSecurityPolicy, AddsTheHashesToTheFirstScriptSrcAndKeepsTheRest) {
  using appshell::ScriptSourceHash;
  const std::vector<ScriptSourceHash> two = {{ScriptSourceHash::Kind::Script, "'sha256-a='"},
                                             {ScriptSourceHash::Kind::Script, "'sha256-b='"}};
  struct Case {
    std::string_view policy;
    std::vector<ScriptSourceHash> hashes;
    std::string_view sent;
  };
  const Case cases[] = {
      {"default-src 'none'; script-src 'self'; img-src 'self'", two,
       "default-src 'none'; script-src 'self' 'sha256-a=' 'sha256-b='; img-src 'self'"},
      {"SCRIPT-SRC 'self'", two, "SCRIPT-SRC 'self' 'sha256-a=' 'sha256-b='"},
      // Only the first counts in a browser, so only the first is widened.
      {"script-src 'self'; script-src https:", two, "script-src 'self' 'sha256-a=' 'sha256-b='; script-src https:"},
      // Neither of these is script-src: one is added, of the hashes alone.
      {"script-src-elem 'self'; script-srcx 'self'", two,
       "script-src-elem 'self'; script-srcx 'self'; script-src 'sha256-a=' 'sha256-b='"},
      {"default-src 'self'", two, "default-src 'self'; script-src 'sha256-a=' 'sha256-b='"},
      {"", two, "script-src 'sha256-a=' 'sha256-b='"},
      // One header line: every run of white space, line breaks too, becomes one space.
      {" default-src\r\n 'none' ;; ;script-src\t'self'\n", two,
       "default-src 'none'; script-src 'self' 'sha256-a=' 'sha256-b='"},
      {"default-src 'none'; script-src 'self'", {}, "default-src 'none'; script-src 'self'"},
      {"default-src 'none'", {}, "default-src 'none'"},
      {"", {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appshell::page_content_security_policy(c.policy, c.hashes), c.sent) << c.policy;
  }
}

}  // namespace
