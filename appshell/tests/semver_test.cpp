/*
 * Tests the semantic-version parser both at compile time through static_assert and at run time.
 * parse_semver returns a plain result with ok, version, error and position. parse_semver_checked
 * returns a result type whose error description quotes the input and the offset. Valid cases
 * compare all five version fields, and invalid cases pin the exact message and byte offset. The
 * last test shows that pre-release and build are views into the caller's text, which must outlive
 * the result.
 */
#include "appshell/semver.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using appshell::SemVer;

// The compile-time form is what pins the program's own version in the source.
constexpr auto kProgramVersion = appshell::parse_semver("0.4.0");
// These asserts need parse_semver to run in constant evaluation. If it stops being usable there,
// this file no longer compiles.
static_assert(kProgramVersion.ok);
static_assert(kProgramVersion.version == SemVer{0, 4, 0, {}, {}});
static_assert(!appshell::parse_semver("0.4").ok);
// The pre-release view excludes the leading '-' and stops before '+', so the build part stays out
// of it.
static_assert(appshell::parse_semver("1.2.3-rc.1+b.7").version.pre == "rc.1");

struct ValidCase {
  std::string_view text;
  SemVer expected;
};

TEST(SemVer, AcceptsValidVersions) {
  const ValidCase cases[] = {
      {"0.0.0", {0, 0, 0, {}, {}}},
      {"0.4.0", {0, 4, 0, {}, {}}},
      {"10.20.30", {10, 20, 30, {}, {}}},
      {"1.0.0-alpha", {1, 0, 0, "alpha", {}}},
      {"1.0.0-alpha.1", {1, 0, 0, "alpha.1", {}}},
      {"1.0.0-0.3.7", {1, 0, 0, "0.3.7", {}}},
      {"1.0.0-x.7.z.92", {1, 0, 0, "x.7.z.92", {}}},
      {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", {}}},
      {"1.0.0-0A.01a", {1, 0, 0, "0A.01a", {}}},  // not purely numeric: zeros allowed
      {"1.0.0+20130313144700", {1, 0, 0, {}, "20130313144700"}},
      {"1.0.0+001.0042", {1, 0, 0, {}, "001.0042"}},  // build metadata may have leading zeros
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0-rc.1+build-1", {1, 0, 0, "rc.1", "build-1"}},
      {"18446744073709551615.0.1", {18446744073709551615ULL, 0, 1, {}, {}}},
  };
  // Both entry points are checked on every case, so they cannot drift apart on what they accept.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = appshell::parse_semver(c.text);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.version, c.expected);
    const auto checked = appshell::parse_semver_checked(c.text);
    ASSERT_TRUE(checked.ok());
    EXPECT_EQ(checked.value(), c.expected);
  }
}

// `position` is the byte offset where parsing stopped. For "1.2" it is 3, the end of the text. For
// "18446744073709551616.0.0" it is 19, the twentieth digit, the one that pushes the value past the
// 64-bit maximum.
struct InvalidCase {
  std::string_view text;
  std::string_view error;
  std::size_t position;
};

TEST(SemVer, RejectsMalformedVersionsNamingTheFault) {
  const InvalidCase cases[] = {
      {"", "expected the major version number", 0},
      {"1", "expected '.' after the major version", 1},
      {"1.2", "expected '.' after the minor version", 3},
      {"1.2.", "expected the patch version number", 4},
      {"v1.2.3", "expected the major version number", 0},
      {" 1.2.3", "expected the major version number", 0},
      {"1.2.3 ", "unexpected character after the patch version", 5},
      {"1.2.3.4", "unexpected character after the patch version", 5},
      {"01.2.3", "leading zero in the major version", 0},
      {"1.02.3", "leading zero in the minor version", 2},
      {"1.2.03", "leading zero in the patch version", 4},
      {"18446744073709551616.0.0", "major version too large", 19},
      {"1.2.3-", "empty identifier", 6},
      {"1.2.3-a..b", "empty identifier", 8},
      {"1.2.3-a.", "empty identifier", 8},
      {"1.2.3-01", "numeric pre-release identifier with a leading zero", 6},
      {"1.2.3-rc.00", "numeric pre-release identifier with a leading zero", 9},
      {"1.2.3-r_c", "identifiers may hold only ASCII letters, digits and hyphens", 7},
      {"1.2.3-\xc3\xa9", "identifiers may hold only ASCII letters, digits and hyphens", 6},
      {"1.2.3+", "empty identifier", 6},
      {"1.2.3+a+b", "identifiers may hold only ASCII letters, digits and hyphens", 7},
      {"1.2.3-a+", "empty identifier", 8},
  };
  // For "1.2.3-a..b" the offset is 8, the second dot, where an empty identifier begins. For
  // "1.2.3+a+b" it is 7, the second '+'.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = appshell::parse_semver(c.text);
    ASSERT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, c.error);
    EXPECT_EQ(parsed.position, c.position);
  }
}

// Offset 4 is where 'x' stands, the position at which a patch number was expected.
TEST(SemVer, CheckedParseQuotesTheTextInItsError) {
  const auto result = appshell::parse_semver_checked("0.4.x");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().description,
            "invalid semantic version \"0.4.x\": expected the patch version number (at offset 4)");
}

// "2.0.0-" is 6 bytes, so pre starts at 6. "beta.2+" runs from 6 to 12, so build starts at 13.
// These pointer checks prove no copy was made, so `text` must outlive `parsed`.
TEST(SemVer, PreReleaseAndBuildViewIntoTheGivenText) {
  const std::string text = "2.0.0-beta.2+linux";
  const auto parsed = appshell::parse_semver(text);
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.version.pre.data(), text.data() + 6);
  EXPECT_EQ(parsed.version.build.data(), text.data() + 13);
}

}  // namespace
