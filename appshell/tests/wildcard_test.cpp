// Wildcard sets written with "!": one character outside the set, never one inside it, and
// never no character or two.

#include "appshell/wildcard.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace appshell {
namespace {

TEST(WildcardPattern, ANegatedSetMatchesExactlyOneCharacterOutsideIt) {
  struct Case {
    std::string_view pattern, text;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"[!a]", "b", true},
      {"[!a]", "!", true},  // the "!" negates; it is not a member
      {"[!a]", "a", false},
      {"[!a]", "", false},
      {"[!a]", "bc", false},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},
      {"[!a-c]x", "bx", false},
      {"[!a-c]x", "cx", false},
      {"[!]]", "x", true},  // a "]" first after "!" is a member
      {"[!]]", "]", false},
      {"[!é]", "e", true},
      {"[!é]", "é", false},  // one character of two bytes
      {"[!é]", "ü", true},   // another of two bytes, however its bytes compare
      {"window-[!0-9]", "window-x", true},
      {"window-[!0-9]", "window-7", false},
      {"*[!/]", "a/b", true},
      {"*[!/]", "a/", false},
      {"[a]", "a", true},  // the same set without "!" for contrast
      {"[a]", "b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " against \"" + std::string(c.text) + "\"");
    const auto parsed = WildcardPattern::parse(c.pattern);
    ASSERT_TRUE(parsed) << parsed.error().description;
    EXPECT_EQ(parsed.value().matches(c.text), c.matches);
  }
}

}  // namespace
}  // namespace appshell
