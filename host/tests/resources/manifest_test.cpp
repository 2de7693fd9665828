// The application manifest: only the Common-Controls 6 dependency. Anything more (DPI
// awareness, an execution level, a compatibility section) changes how the system runs
// the program.

#include <windows.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "exe_resources.hpp"

namespace quenloft::test {
namespace {

// Copies the manifest resource's bytes into a string one byte per char, with no text conversion,
// so the searches below run on the raw bytes. An empty result is what the first test reports as no
// manifest.
std::string manifest_text() {
  const Module exe = load_exe_as_data();
  if (!exe) return {};
  const auto bytes = resource_bytes(exe.get(), RT_MANIFEST, 1);  // CREATEPROCESS_MANIFEST_RESOURCE_ID
  return std::string(bytes.begin(), bytes.end());
}

// Gathers each name="value" pair into a map. Names may hold only letters and colons, values stop
// at the first double quote, single-quoted values are skipped, and a repeated name keeps its last
// value. For example, <assembly xmlns="a" manifestVersion="1.0"> gives {manifestVersion: 1.0,
// xmlns: a}.
std::map<std::string, std::string> attributes(const std::string& element) {
  std::map<std::string, std::string> out;
  static const std::regex kAttribute(R"re(([A-Za-z:]+)\s*=\s*"([^"]*)")re");
  for (std::sregex_iterator it(element.begin(), element.end(), kAttribute), end; it != end; ++it) {
    out[(*it)[1]] = (*it)[2];
  }
  return out;
}

// Each search restarts one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Manifest, DependsOnCommonControlsSixOnly) {
  const std::string xml = manifest_text();
  ASSERT_FALSE(xml.empty()) << "no manifest (type 24, id 1, language 1033) in " << QUENLOFT_EXE_PATH;

  std::smatch assembly;
  // The whitespace required after the name keeps <assemblyIdentity from matching as the root
  // element.
  ASSERT_TRUE(std::regex_search(xml, assembly, std::regex("<assembly\\s[^>]*>")));
  const auto root = attributes(assembly.str());
  EXPECT_EQ(root.at("xmlns"), "urn:schemas-microsoft-com:asm.v1");
  EXPECT_EQ(root.at("manifestVersion"), "1.0");

  EXPECT_EQ(count(xml, "<dependency>"), 1u);
  EXPECT_EQ(count(xml, "<dependentAssembly>"), 1u);
  // This is an ASSERT because the search below takes the first identity it finds, and only a count
  // of one makes that the dependency's identity.
  ASSERT_EQ(count(xml, "<assemblyIdentity"), 1u);
  std::smatch identity;
  ASSERT_TRUE(std::regex_search(xml, identity, std::regex("<assemblyIdentity\\s[^>]*/>")));
  const std::map<std::string, std::string> expected = {
      {"type", "win32"},
      {"name", "Microsoft.Windows.Common-Controls"},
      {"version", "6.0.0.0"},
      {"processorArchitecture", "*"},
      {"publicKeyToken", "6595b64144ccf1df"},
      {"language", "*"},
  };
  // Whole-map equality fails on a missing attribute, an extra one or a changed one.
  EXPECT_EQ(attributes(identity.str()), expected);

  // This is a plain substring search, so each name fails the test wherever it appears, even inside
  // a comment or a longer name.
  for (const char* absent : {"trustInfo", "requestedExecutionLevel", "dpiAware", "dpiAwareness", "compatibility",
                             "supportedOS", "application"}) {
    EXPECT_EQ(xml.find(absent), std::string::npos) << absent;
  }
}

TEST(Manifest, IsTheOnlyManifestOfTheExe) {
  const Module exe = load_exe_as_data();
  ASSERT_TRUE(exe);
  // Other ids (2: isolation-aware, 3: DLL) or other languages would be chosen instead of
  // ours in some loaders.
  for (WORD id : {WORD{2}, WORD{3}}) EXPECT_TRUE(resource_bytes(exe.get(), RT_MANIFEST, id).empty()) << id;
  std::size_t languages = 0;
  // The captureless lambda becomes the callback, and the counter travels through the LONG_PTR.
  // Returning TRUE keeps the enumeration going, and if the call fails the count stays 0.
  EnumResourceLanguagesW(
      exe.get(), RT_MANIFEST, MAKEINTRESOURCEW(1),
      [](HMODULE, LPCWSTR, LPCWSTR, WORD, LONG_PTR n) -> BOOL { return ++*reinterpret_cast<std::size_t*>(n), TRUE; },
      reinterpret_cast<LONG_PTR>(&languages));
  EXPECT_EQ(languages, 1u);
}

}  // namespace
}  // namespace quenloft::test
