// The page message format on the host side: every recorded fixture read as the host reads
// it, the limits of the reader, and the exact scripts that answer a page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/page_messages.hpp"

namespace appshell::detail {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode so the bytes reach the parser unchanged, with no line-ending
// translation on Windows.
std::string read_fixture(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string message = text.str();
  // The files end with a line break that the page never sends.
  if (message.ends_with('\n')) message.pop_back();
  return message;
}

// The payload is kept as JSON text and parsed only when compared, so the spacing and key order
// written in the table do not have to match the fixture's.
struct ExpectedCall {
  std::string cmd;
  std::uint32_t callback;
  std::uint32_t error;
  const char* payload;
};

// What each valid fixture must read as. A new valid fixture without a row here fails.
const std::map<std::string, ExpectedCall> kValid = {
    {"valid-command-call.json", {"confirm_shutdown", 3, 4, "{}"}},
    {"valid-extra-fields.json", {"confirm_shutdown", 1, 2, "{}"}},
    {"valid-id-limits.json", {"cancel_shutdown", 4294967295u, 0, "null"}},
    {"valid-listen-call.json", {"plugin:event|listen", 2, 3, R"({"event":"start-countdown","handler":1})"}},
    {"valid-opener-call.json", {"plugin:opener|open_url", 7, 8, R"({"url":"https://ardello.example/"})"}},
    {"valid-payload-absent.json", {"confirm_shutdown", 1, 2, "{}"}},
    {"valid-unlisten-call.json", {"plugin:event|unlisten", 4, 5, R"({"event":"start-countdown","eventId":1})"}},
};

// Each .json file in the fixture folder is parsed as the host would parse it. An "invalid-" file
// must be rejected. A "valid-" file must have a row in kValid and match that row field by field.
// The two counters at the end catch what the loop alone cannot see: a table row whose file is
// missing, and a folder with no invalid fixtures.
TEST(PageMessages, EveryFixtureReadsAsItsNameSays) {
  std::size_t valid_seen = 0;
  std::size_t invalid_seen = 0;
  for (const auto& entry : fs::directory_iterator(APPSHELL_IPC_FIXTURES)) {
    const std::string name = entry.path().filename().string();
    // Non-JSON files are skipped before anything is counted, so they affect neither total.
    if (entry.path().extension() != ".json") continue;
    // Any failure inside this iteration reports the fixture's file name.
    SCOPED_TRACE(name);
    const auto call = parse_page_call(read_fixture(entry.path()));
    if (name.starts_with("invalid-")) {
      ++invalid_seen;
      EXPECT_FALSE(call) << "an invalid message must be dropped";
      continue;
    }
    // This is an ASSERT, so one misnamed fixture ends the whole test, not just this iteration.
    ASSERT_TRUE(name.starts_with("valid-")) << "a fixture's name starts with valid- or invalid-";
    auto expected = kValid.find(name);
    ASSERT_NE(expected, kValid.end()) << "no expected reading for this fixture";
    ++valid_seen;
    // Checked before `call` is dereferenced below.
    ASSERT_TRUE(call);
    EXPECT_EQ(call->cmd, expected->second.cmd);
    EXPECT_EQ(call->callback, expected->second.callback);
    EXPECT_EQ(call->error, expected->second.error);
    // Both sides are parsed JSON values, so the comparison is by value and not by text.
    EXPECT_EQ(call->payload, Json::parse(expected->second.payload));
  }
  // File names in one folder are unique and each one found a row. Equal counts therefore mean
  // every row matched exactly one file.
  EXPECT_EQ(valid_seen, kValid.size()) << "a fixture named in the table is missing";
  EXPECT_GT(invalid_seen, 0u) << "fixtures folder not found or empty: " << APPSHELL_IPC_FIXTURES;
}

// Wraps a payload in an otherwise valid call. The payload is spliced in raw, so a case can inject
// malformed text. For example, "{}" gives
// {"cmd":"confirm_shutdown","callback":1,"error":2,"payload":{}}.
std::string call_with_payload(std::string_view payload) {
  return R"({"cmd":"confirm_shutdown","callback":1,"error":2,"payload":)" + std::string(payload) + "}";
}

// nested_arrays(3) is "[[[]]]", which is three levels deep and holds no values.
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Each case checks only whether the text is accepted, not what it reads as.
TEST(PageMessages, TextsTheFixturesDoNotCoverAreDroppedOrReadAsTheFormatSays) {
  struct Case {
    const char* what;
    std::string message;
    bool read;
  };
  const Case cases[] = {
      {"empty text", "", false},
      {"only white space", " \n\t", false},
      {"a second value after the object", R"({"cmd":"a","callback":1,"error":2} {})", false},
      {"text after the object", R"({"cmd":"a","callback":1,"error":2}x)", false},
      {"a NUL after the object", std::string(R"({"cmd":"a","callback":1,"error":2})") + '\0', false},
      {"white space around the object", " \r\n" + call_with_payload("{}") + "\n ", true},
      {"invalid UTF-8 in the command", "{\"cmd\":\"confirm\xff\",\"callback\":1,\"error\":2}", false},
      {"invalid UTF-8 in the payload", call_with_payload("\"\xc3\x28\""), false},
      {"an overlong UTF-8 form in the payload", call_with_payload("\"\xc0\xaf\""), false},
      {"a lone surrogate escape", call_with_payload(R"("\ud800")"), false},
      {"a paired surrogate escape", call_with_payload(R"("\ud83d\ude00")"), true},
      {"a callback written as a fraction-free real", R"({"cmd":"a","callback":1.0,"error":2})", false},
      {"a callback in exponent form", R"({"cmd":"a","callback":1e0,"error":2})", false},
      {"a callback as -0", R"({"cmd":"a","callback":-0,"error":2})", false},
      {"a callback past 64 bits", R"({"cmd":"a","callback":18446744073709551616,"error":2})", false},
      {"an error id of true", R"({"cmd":"a","callback":1,"error":true})", false},
      {"a command of white space only is a name", R"({"cmd":" ","callback":1,"error":2})", true},
      // The message's object is the first level: 127 more are the most it may hold.
      {"127 levels inside the object", call_with_payload(nested_arrays(127)), true},
      {"128 levels inside the object", call_with_payload(nested_arrays(128)), false},
      {"deep nesting inside an ignored field", R"({"cmd":"a","callback":1,"error":2,"x":)" + nested_arrays(200) + "}",
       false},
      {"100000 unclosed brackets", call_with_payload(std::string(100000, '[')), false},
      {"100000 nested objects", call_with_payload([] {
         // An immediately invoked lambda builds 100000 copies of {"a": and then closes them all.
         // The text is well-formed but nested far past the depth limit.
         std::string s;
         for (int i = 0; i < 100000; ++i) s += R"({"a":)";
         return s + "1" + std::string(100000, '}');
       }()),
       false},
  };
  // `what` names the failing case, because the messages themselves may be huge or unprintable.
  for (const Case& c : cases) {
    EXPECT_EQ(parse_page_call(c.message).has_value(), c.read) << c.what;
  }
}

// The base call must be shorter than the limit, or resize would truncate it. Padding it to exactly
// kMaxPageMessageBytes must still be read, and one more byte must not. So the limit is inclusive
// and counts white space too.
TEST(PageMessages, TheSizeLimitCountsTheWholeText) {
  // Padded with white space, which the reader would otherwise accept.
  std::string message = call_with_payload("{}");
  message.resize(kMaxPageMessageBytes, ' ');
  EXPECT_TRUE(parse_page_call(message));
  message.push_back(' ');
  EXPECT_FALSE(parse_page_call(message));
}

TEST(PageMessages, APayloadOfSeveralMegabytesArrivesWhole) {
  // 6 × 1024 × 1024 = 6291456 bytes. The call can only be read if kMaxPageMessageBytes admits this
  // payload plus its envelope.
  const std::string blob(std::size_t{6} * 1024 * 1024, 'x');
  const auto call = parse_page_call(call_with_payload(R"({"blob":")" + blob + R"("})"));
  ASSERT_TRUE(call);
  // Compares the whole string, so any truncation or re-encoding of a long value fails the test.
  EXPECT_EQ(call->payload.at("blob").get_ref<const std::string&>(), blob);
}

// Each expected script is the prefix, the decimal id, ", ", the serialized value and ")". The
// third case shows that object keys come out sorted ("a" before "b") and that numbers keep their
// form.
TEST(PageMessages, AnswerScriptsHaveTheExactText) {
  const std::string prefix = "window.__APPSHELL_IPC__.runCallback(";
  struct Case {
    std::uint32_t id;
    Json value;
    std::string text;
  };
  const Case cases[] = {
      {0, nullptr, prefix + "0, null)"},
      {4294967295u, Json("Command nosuch not found"), prefix + R"(4294967295, "Command nosuch not found"))"},
      {7, Json::parse(R"({"b":[1,2.5,true],"a":{}})"), prefix + R"(7, {"a":{},"b":[1,2.5,true]}))"},
      // Quotes, backslashes and control characters escaped; other text stays as UTF-8.
      {3, Json("say \"hi\"\\\n\x01 Grüße \u2028"), prefix + "3, \"say \\\"hi\\\"\\\\\\n\\u0001 Grüße \u2028\")"},
      // Text the host made from bad bytes is repaired, not refused: the page still hears back.
      {5, Json(std::string("bad \xff byte")), prefix + "5, \"bad \xef\xbf\xbd byte\")"},
  };
  // The text is compared exactly, because the page runs it as script.
  for (const Case& c : cases) {
    EXPECT_EQ(callback_script(c.id, c.value), c.text);
  }
}

// An event script calls the handler id with an object holding the event name, a 64-bit event id
// and the payload. The second call uses the largest value of each id type.
TEST(PageMessages, EventScriptsHaveTheExactText) {
  EXPECT_EQ(event_script(12, "start-countdown", 3, Json::parse(R"({"seconds":60})")),
            R"(window.__APPSHELL_IPC__.runCallback(12, {"event":"start-countdown","id":3,"payload":{"seconds":60}}))");
  EXPECT_EQ(
      event_script(4294967295u, "a/b:c_d-1", 18446744073709551615u, nullptr),
      R"(window.__APPSHELL_IPC__.runCallback(4294967295, {"event":"a/b:c_d-1","id":18446744073709551615,"payload":null}))");
}

// Accepted names here are drawn from ASCII letters, digits, '-', '/', ':' and '_'. Empty text,
// space, '.', '|', non-ASCII letters, quotes and line breaks are rejected.
TEST(PageMessages, EventNamesTakeOnlyTheirCharacters) {
  for (const char* good : {"start-countdown", "a/b:c_d-1", "Z", "0"}) EXPECT_TRUE(is_valid_event_name(good)) << good;
  for (const char* bad : {"", " ", "a b", "a.b", "a|b", "grüße", "a\"b", "a\nb"}) {
    EXPECT_FALSE(is_valid_event_name(bad)) << bad;
  }
  // A length-3 view with an embedded NUL checks that validation covers the whole view and does not
  // stop at the first NUL.
  EXPECT_FALSE(is_valid_event_name(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace appshell::detail
