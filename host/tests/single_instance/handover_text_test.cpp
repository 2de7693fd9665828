// The hand-over text: what a later launch sends, and how the running instance reads it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "single_instance/handover_text.hpp"

namespace quenloft {
namespace {

using ::testing::ElementsAreArray;
using namespace std::string_literals;

// The size is 7 for C:\Work, plus 1 for the bar, 16 for the program path, 1 for the second bar, 2
// for /x and 1 for the NUL, which gives 28.
TEST(HandoverText, DirectoryThenArgumentsAfterBarsThenOneNul) {
  const std::string text = build_handover_text("C:\\Work", {"C:\\Tools\\app.exe", "/x"});
  EXPECT_EQ(text, "C:\\Work|C:\\Tools\\app.exe|/x\0"s);
  EXPECT_EQ(text.size(), 28u) << "the message's size counts the NUL";

  EXPECT_EQ(build_handover_text("C:\\Work", {"C:\\Tools\\app.exe"}), "C:\\Work|C:\\Tools\\app.exe\0"s)
      << "no extra arguments: directory, bar, program, NUL";
  EXPECT_EQ(build_handover_text("", {"app.exe"}), "|app.exe\0"s) << "an unreadable directory is sent empty";
  EXPECT_EQ(build_handover_text("D:\\", {"app.exe", "", "a|b"}), "D:\\|app.exe||a|b\0"s) << "nothing is escaped";
}

// Each case gives the raw message bytes and what decoding should yield. Going by the cases, the
// text before the first bar is the directory, and each bar after it starts one more argument, so
// three bars give three arguments and no bar gives none.
TEST(HandoverText, DecodingReadsUpToTheFirstNulWithinTheMessage) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string directory;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"as built", "C:\\Work|C:\\Tools\\app.exe|/x\0"s, "C:\\Work", {"C:\\Tools\\app.exe", "/x"}},
      {"no NUL within the size: all bytes", "C:\\Work|app.exe", "C:\\Work", {"app.exe"}},
      {"nothing after the first NUL counts", "C:\\A|one\0|two\0"s, "C:\\A", {"one"}},
      {"size 0", "", "", {}},
      {"starts with NUL", "\0C:\\Work|app.exe\0"s, "", {}},
      {"no bar: all directory, no arguments", "C:\\Work\0"s, "C:\\Work", {}},
      {"only a bar", "|\0"s, "", {""}},
      {"trailing bar: an empty last argument", "C:\\W|app.exe|\0"s, "C:\\W", {"app.exe", ""}},
      {"empty argument in the middle", "C:\\W|app.exe||/x\0"s, "C:\\W", {"app.exe", "", "/x"}},
      {"an argument with a bar arrives as two", "C:\\W|app.exe|a|b\0"s, "C:\\W", {"app.exe", "a", "b"}},
      {"invalid UTF-8 becomes U+FFFD",
       "C:\\\xC3(|\xFF\xFEx|\xE2\x82\0"s,
       "C:\\\xEF\xBF\xBD(",
       {"\xEF\xBF\xBD\xEF\xBF\xBDx", "\xEF\xBF\xBD"}},
      {"valid UTF-8 passes",
       "C:\\Gr\xC3\xBC\xC3\x9F"
       "e|\xE2\x82\xAC\0"s,
       "C:\\Gr\xC3\xBC\xC3\x9F"
       "e",
       {"\xE2\x82\xAC"}},
  };
  // SCOPED_TRACE labels every failure with the case's description, since all the cases share the
  // same expectations.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Handover handover = decode_handover(c.bytes);
    EXPECT_EQ(handover.working_directory, c.directory);
    EXPECT_THAT(handover.arguments, ElementsAreArray(c.arguments));
  }
}

// The round trip holds only while no argument contains a bar, because the builder escapes nothing
// and the decoder splits at every bar.
TEST(HandoverText, WhatIsBuiltReadsBackAsSentWhenNoArgumentHoldsABar) {
  // The list includes an empty argument, which survives between bars, and one that lies outside
  // ASCII.
  const std::vector<std::string> arguments = {R"(C:\Program Files\Q\quenloft.exe)", "", "--flag", "\xE2\x82\xAC"};
  const Handover handover = decode_handover(build_handover_text("C:\\Users\\me", arguments));
  EXPECT_EQ(handover.working_directory, "C:\\Users\\me");
  EXPECT_THAT(handover.arguments, ElementsAreArray(arguments));
}

}  // namespace
}  // namespace quenloft
