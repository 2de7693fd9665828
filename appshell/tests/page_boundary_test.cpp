// Bad input at the page boundary, through the whole route on the mock runtime: whatever a
// page sends, the host drops it or answers it in that page alone, and nothing else moves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "appshell/app.hpp"
#include "appshell/mock.hpp"
#include "core/page_messages.hpp"

namespace appshell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Origin sent with calls that should pass the origin check; remote addresses and look-alikes of
// this one are refused.
constexpr std::string_view kLocalPage = "http://appshell.localhost/page.html";

// Builds the text a page sends. The payload is spliced in raw, so it must already be JSON text,
// and malformed payloads such as unclosed nesting can be built on purpose. For example,
// message("later", "{}", 1, 2) gives {"cmd":"later","callback":1,"error":2,"payload":{}}. The
// defaults are why successes below are answered on id 10 and refusals on id 11.
std::string message(std::string_view cmd, std::string_view payload, std::uint32_t callback = 10,
                    std::uint32_t error = 11) {
  return R"({"cmd":")" + std::string(cmd) + R"(","callback":)" + std::to_string(callback) + R"(,"error":)" +
         std::to_string(error) + R"(,"payload":)" + std::string(payload) + "}";
}

// The script that settles a call in a page: answer(11, "\"x\"") is
// window.__APPSHELL_IPC__.runCallback(11, "x"). value_json must already be JSON, which is why
// error strings go through Json(...).dump().
std::string answer(std::uint32_t id, std::string_view value_json) {
  return "window.__APPSHELL_IPC__.runCallback(" + std::to_string(id) + ", " + std::string(value_json) + ")";
}

// Matches by prefix. The ", " after the id keeps id 1 from matching a runCallback(10, ...) script.
bool answers(const std::string& script, std::uint32_t id) {
  return script.starts_with("window.__APPSHELL_IPC__.runCallback(" + std::to_string(id) + ", ");
}

// An app with two windows, "main" and "other", a command handler that records what reaches
// it, and an access list that grants `granted` to "main" alone.
struct Boundary {
  // One call that reached the command handler, with the label of the window it came from.
  struct Call {
    std::string window;
    std::string command;
    Json payload;
  };
  // What a page could see or the program could notice.
  struct Seen {
    // Snapshot of calls.size(), so a later check can tell whether any call reached the handler.
    std::size_t calls = 0;
    // Copy of each window's evaluated scripts, keyed by label.
    std::map<std::string, std::vector<std::string>> scripts;
  };

  // Taken before the unique_ptr is moved into the Builder, because runtime is empty after the
  // move.
  MockRuntime* mock = nullptr;
  // Empty until build succeeds at the end of the constructor.
  std::optional<App> app;
  std::vector<Call> calls;
  std::vector<InvokeResolver> held;  // answers of "later", given when the test says

  // By default only "plugin:event|listen" is granted, and only to "main". The program's own
  // commands need no grant here.
  explicit Boundary(const std::vector<std::string>& granted = {"plugin:event|listen"}) {
    auto runtime = std::make_unique<MockRuntime>();
    mock = runtime.get();
    Builder builder(std::move(runtime));
    // Returning false sends every other command on to the "Command ... not found" answer that the
    // tests expect.
    builder.invoke_handler([this](const Invoke& invoke) {
      const std::string& cmd = invoke.command;
      if (cmd != "confirm_shutdown" && cmd != "cancel_shutdown" && cmd != "later") return false;
      calls.push_back({invoke.webview.label(), cmd, invoke.payload});
      // "later" keeps its resolver unanswered. Every other handled command is resolved with null
      // at once, so a valid call is answered with answer(callback, "null").
      if (cmd == "later")
        held.push_back(invoke.resolver);
      else
        invoke.resolver.resolve(nullptr);
      return true;
    });
    // Both windows load page.html. If either fails to build, setup returns that error.
    builder.setup([](App& a) {
      for (const char* label : {"main", "other"}) {
        if (auto w = WebviewWindowBuilder(a, label, "page.html").build(); !w) return Status(w.error());
      }
      return Status{};
    });
    AppContext context;
    ResolvedAccess access;
    AccessGrant grant;
    // "main" has no wildcard, so the pattern matches that one label. Each granted key gets this
    // one grant.
    grant.windows.push_back(WildcardPattern::parse("main").value());
    for (const std::string& key : granted) access.allowed_commands[key].push_back(grant);
    context.access_list = AccessList({}, std::move(access));
    // The builder is consumed here, so nothing may use it after this line.
    auto built = std::move(builder).build(std::move(context));
    EXPECT_TRUE(built) << built.error().description;
    app = std::move(built.value());
    // Tests send page messages only after run returns, so both windows are in place by then.
    EXPECT_TRUE(app->run({}));
  }

  // Only scripts are copied, not the handler's records: calls are compared by count.
  Seen seen() const {
    Seen s{calls.size(), {}};
    for (const auto& [label, window] : mock->windows()) s.scripts[label] = window.evaluated;
    return s;
  }

  // The scripts each window received since `before`, for windows that received any.
  std::map<std::string, std::vector<std::string>> new_scripts(const Seen& before) const {
    // A window missing from `before` is counted from zero. Only windows that got new scripts get
    // an entry, so an empty map means no page saw anything.
    std::map<std::string, std::vector<std::string>> added;
    for (const auto& [label, window] : mock->windows()) {
      auto it = before.scripts.find(label);
      const std::size_t from = it == before.scripts.end() ? 0 : it->second.size();
      if (window.evaluated.size() > from)
        added[label].assign(window.evaluated.begin() + static_cast<std::ptrdiff_t>(from), window.evaluated.end());
    }
    return added;
  }

  // Sends `text` from `label` and expects nothing at all to follow.
  void expect_dropped(std::string_view label, std::string_view url, const std::string& text) const {
    // A dropped message must leave every window's scripts and the handler's call count exactly as
    // they were.
    const Seen before = seen();
    mock->page_message(label, url, text);
    EXPECT_THAT(new_scripts(before), IsEmpty());
    EXPECT_EQ(calls.size(), before.calls);
  }
};

// Collects the .json files in the fixture directory whose names start with `prefix`, in directory
// order. An empty result is a failure, so a wrong path cannot pass without testing anything.
std::vector<std::filesystem::path> fixtures(std::string_view prefix) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(APPSHELL_IPC_FIXTURES)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && entry.path().extension() == ".json") found.push_back(entry.path());
  }
  EXPECT_FALSE(found.empty()) << "no " << prefix << " fixtures in " << APPSHELL_IPC_FIXTURES;
  return found;
}

std::string read_file(const std::filesystem::path& path) {
  // Opened in binary mode, so the bytes reach page_message unchanged, line endings included. A
  // file that cannot be opened yields empty text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PageBoundary, EveryValidFixtureIsAnsweredOnceInTheCallersPageAlone) {
  Boundary b;
  for (const auto& path : fixtures("valid-")) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = read_file(path);
    // The fixture is parsed here only to learn its command and ids, so the expected answer can be
    // built.
    const auto call = detail::parse_page_call(text);
    ASSERT_TRUE(call);
    const auto before = b.seen();
    b.mock->page_message("main", kLocalPage, text);
    const auto added = b.new_scripts(before);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_TRUE(added.contains("main"));
    ASSERT_EQ(added.at("main").size(), 1u);
    const std::string& script = added.at("main")[0];
    // A plugin call may be answered on either id, depending on the fixture. Program commands must
    // reach the handler with the payload unchanged and be answered with null.
    if (call->cmd.starts_with("plugin:")) {
      EXPECT_TRUE(answers(script, call->callback) || answers(script, call->error)) << script;
    } else {
      EXPECT_EQ(script, answer(call->callback, "null"));
      ASSERT_FALSE(b.calls.empty());
      EXPECT_EQ(b.calls.back().window, "main");
      EXPECT_EQ(b.calls.back().command, call->cmd);
      EXPECT_EQ(b.calls.back().payload, call->payload);
    }
  }
  // Counted over all fixtures, so a valid call that never reaches the handler changes the total.
  EXPECT_EQ(b.calls.size(), 4u) << "the fixtures hold four calls of the program's own commands";
}

TEST(PageBoundary, TheRecordedListenCallRegistersThePageAndEventsReachItThere) {
  Boundary b;
  const auto before = b.seen();
  b.mock->page_message("main", kLocalPage,
                       read_file(std::filesystem::path(APPSHELL_IPC_FIXTURES) / "valid-listen-call.json"));
  // The event is emitted after the listen. The expectation fixes the order: the listen is answered
  // on id 2 with value 1, and the event then arrives through id 1 carrying listener id 1.
  ASSERT_TRUE(b.app->emit("start-countdown", Json::parse(R"({"seconds":60})")));
  EXPECT_THAT(b.new_scripts(before).at("main"),
              ElementsAre(answer(2, "1"), answer(1, R"({"event":"start-countdown","id":1,"payload":{"seconds":60}})")));
  // "other" never listened, so the event must not reach it.
  EXPECT_FALSE(b.new_scripts(before).contains("other"));
}

TEST(PageBoundary, MalformedMessagesAreDroppedWithNothingChanged) {
  Boundary b;
  std::vector<std::pair<std::string, std::string>> cases;
  for (const auto& path : fixtures("invalid-")) cases.emplace_back(path.filename().string(), read_file(path));
  // 100000 levels of nesting; used both closed and left open below.
  const std::string deep(100000, '[');
  const std::pair<std::string, std::string> more[] = {
      {"empty text", ""},
      {"an opening brace alone", "{"},
      {"not JSON", "confirm_shutdown"},
      {"text after the call", message("confirm_shutdown", "{}") + "x"},
      {"two calls in one text", message("confirm_shutdown", "{}") + message("cancel_shutdown", "{}")},
      {"invalid UTF-8 in the command", message("confirm_shutdown\xff", "{}")},
      {"invalid UTF-8 in the payload", message("confirm_shutdown", "{\"a\":\"\xed\xa0\x80\"}")},
      {"a lone surrogate escape in the payload", message("confirm_shutdown", R"({"a":"\udc00"})")},
      {"deep nesting for the program", message("confirm_shutdown", deep + std::string(100000, ']'))},
      {"deep nesting for a plugin", message("plugin:event|listen", R"({"event":"start-countdown","handler":5,"x":)" +
                                                                       deep + std::string(100000, ']') + "}")},
      {"deep nesting left open", message("confirm_shutdown", deep)},
      {"the ids given as text", R"({"cmd":"confirm_shutdown","callback":"10","error":"11"})"},
      {"a payload but no ids", R"({"cmd":"confirm_shutdown","payload":{}})"},
  };
  // Recorded invalid fixtures first, then the cases built inline, each checked on the same app.
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    b.expect_dropped("main", kLocalPage, text);
  }
}

TEST(PageBoundary, AMessageOverTheSizeLimitIsDroppedAndOneOfSeveralMegabytesIsServed) {
  Boundary b;
  std::string over = message("confirm_shutdown", "{}");
  // Padding with trailing spaces keeps the JSON valid, so only the length can be the reason the
  // message is dropped.
  over.resize(detail::kMaxPageMessageBytes + 1, ' ');
  b.expect_dropped("main", kLocalPage, over);

  // About 6 MiB of payload must still be served whole: the limit sits above a message this size.
  const std::string blob(std::size_t{6} * 1024 * 1024, 'q');
  const auto before = b.seen();
  b.mock->page_message("main", kLocalPage, message("confirm_shutdown", R"({"blob":")" + blob + R"("})"));
  ASSERT_EQ(b.calls.size(), 1u);
  EXPECT_EQ(b.calls[0].payload.at("blob").get_ref<const std::string&>(), blob);
  EXPECT_EQ(b.new_scripts(before), (std::map<std::string, std::vector<std::string>>{{"main", {answer(10, "null")}}}));
}

TEST(PageBoundary, MessagesFromWindowsThatDoNotExistAreDropped) {
  Boundary b;
  // An unknown label and an empty label are both dropped without any answer.
  b.expect_dropped("ghost", kLocalPage, message("confirm_shutdown", "{}"));
  b.expect_dropped("", kLocalPage, message("confirm_shutdown", "{}"));
  // After the window is closed, its label is unknown, so even a granted listen from it is dropped.
  b.mock->system_close("other");
  ASSERT_FALSE(b.app->get_webview_window("other"));
  b.expect_dropped("other", kLocalPage, message("confirm_shutdown", "{}"));
  b.expect_dropped("other", kLocalPage, message("plugin:event|listen", R"({"event":"start-countdown","handler":5})"));
}

TEST(PageBoundary, RefusedCallsAreAnsweredWithTheirErrorInTheCallersPageAlone) {
  Boundary b;
  const std::string remote = "https://evil.example/page.html";
  struct Case {
    const char* window;
    std::string url;
    const char* cmd;
    const char* payload;
    const char* error;
  };
  // Every refusal is answered on the error id 11, only in the calling window, and never reaches
  // the handler.
  const Case cases[] = {
      {"main", std::string(kLocalPage), "nosuch", "{}", "Command nosuch not found"},
      {"other", std::string(kLocalPage), "nosuch", "{}", "Command nosuch not found"},
      // Plugin keys are checked before anything reads them.
      {"main", std::string(kLocalPage), "plugin:", "{}", "Command plugin: not allowed by ACL"},
      {"main", std::string(kLocalPage), "plugin:|", "{}", "Command plugin:| not allowed by ACL"},
      {"main", std::string(kLocalPage), "plugin:event", "{}", "Command plugin:event not allowed by ACL"},
      {"main", std::string(kLocalPage), "plugin:nosuch|x", "{}", "Command plugin:nosuch|x not allowed by ACL"},
      {"main", std::string(kLocalPage), "plugin:event|emit", R"({"event":"start-countdown"})",
       "Command plugin:event|emit not allowed by ACL"},
      {"main", std::string(kLocalPage), "plugin:__shell|fetch_channel_data", "{}", "no response channel is open"},
      // The grant is for "main" and its own pages only.
      {"other", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":5})",
       "Command plugin:event|listen not allowed by ACL"},
      {"main", remote, "plugin:event|listen", R"({"event":"start-countdown","handler":5})",
       "Command plugin:event|listen not allowed by ACL"},
      // A remote page may not call the program's commands either, however close its address.
      {"main", remote, "confirm_shutdown", "{}", "Command confirm_shutdown not allowed by ACL"},
      {"main", "http://appshell.localhost.evil.example/page.html", "confirm_shutdown", "{}",
       "Command confirm_shutdown not allowed by ACL"},
      {"main", "http://appshell.localhost@evil.example/page.html", "confirm_shutdown", "{}",
       "Command confirm_shutdown not allowed by ACL"},
      {"main", "http://appshell.localhost", "confirm_shutdown", "{}", "Command confirm_shutdown not allowed by ACL"},
      {"main", "", "confirm_shutdown", "{}", "Command confirm_shutdown not allowed by ACL"},
      // Listening with bad fields.
      {"main", std::string(kLocalPage), "plugin:event|listen", "{}", "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", "null", "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"(["start-countdown",5])",
       "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"("start-countdown")", "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"","handler":5})",
       "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start countdown","handler":5})",
       "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":5,"handler":5})",
       "invalid or missing event name"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown"})",
       "invalid or missing handler"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":"5"})",
       "invalid or missing handler"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":-5})",
       "invalid or missing handler"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":1.5})",
       "invalid or missing handler"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":4294967296})",
       "invalid or missing handler"},
      {"main", std::string(kLocalPage), "plugin:event|listen", R"({"event":"start-countdown","handler":null})",
       "invalid or missing handler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.url + " " + c.cmd + " " + c.payload);
    const auto before = b.seen();
    b.mock->page_message(c.window, c.url, message(c.cmd, c.payload));
    // Json(...).dump() turns the error text into a quoted JSON string, as the host sends it.
    EXPECT_EQ(b.new_scripts(before),
              (std::map<std::string, std::vector<std::string>>{{c.window, {answer(11, Json(c.error).dump())}}}));
  }
  // None of the refused calls reached the command handler.
  EXPECT_THAT(b.calls, IsEmpty());
  // None of the refused listens left a listener behind.
  const auto before = b.seen();
  // Emitting after all the refused listens shows that no listener was registered by any of them.
  ASSERT_TRUE(b.app->emit("start-countdown", nullptr));
  EXPECT_THAT(b.new_scripts(before), IsEmpty());
}

TEST(PageBoundary, OddPluginKeysThatTheAccessListLetsThroughAreNotFound) {
  const std::vector<std::string> keys = {
      "plugin:",         "plugin:|",       "plugin:event",        "plugin:event|",        "plugin:event|nosuch",
      "plugin:nosuch|x", "plugin:|listen", "plugin:window|close", "plugin:event|listen|x"};
  // Every odd key is granted here, so the access list lets them through. Each must then be
  // answered "not found" rather than reaching a plugin or the handler.
  Boundary b(keys);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    for (const char* payload : {"{}", R"({"event":"start-countdown","handler":5})"}) {
      const auto before = b.seen();
      b.mock->page_message("main", kLocalPage, message(key, payload));
      EXPECT_EQ(b.new_scripts(before), (std::map<std::string, std::vector<std::string>>{
                                           {"main", {answer(11, Json("Command " + key + " not found").dump())}}}));
    }
  }
  EXPECT_THAT(b.calls, IsEmpty());
  const auto before = b.seen();
  // Some of these payloads name start-countdown with handler 5. The empty result shows that none
  // of them registered a listener.
  ASSERT_TRUE(b.app->emit("start-countdown", nullptr));
  EXPECT_THAT(b.new_scripts(before), IsEmpty());
}

TEST(PageBoundary, AnAnswerGoesToTheCallerOnlyEvenWhenAnotherPageUsedTheSameIds) {
  Boundary b;
  const auto before = b.seen();
  // All three calls reuse ids 1 and 2. Answers must be routed by the calling window, not by id
  // alone.
  b.mock->page_message("main", kLocalPage, message("later", R"({"n":1})", 1, 2));
  b.mock->page_message("other", kLocalPage, message("later", R"({"n":2})", 1, 2));
  b.mock->page_message("main", kLocalPage, message("later", R"({"n":3})", 1, 2));
  ASSERT_EQ(b.held.size(), 3u);
  EXPECT_THAT(b.new_scripts(before), IsEmpty());
  // A rejection is answered on the error id 2, in "other" only.
  b.held[1].reject("second");
  b.held[1].resolve("again");  // a call is answered at most once
  // held[2] is resolved before held[0], so "main" receives "third" before "first".
  b.held[2].resolve("third");
  b.held[0].resolve("first");
  EXPECT_EQ(b.new_scripts(before),
            (std::map<std::string, std::vector<std::string>>{
                {"main", {answer(1, R"("third")"), answer(1, R"("first")")}}, {"other", {answer(2, R"("second")")}}}));
}

TEST(PageBoundary, AnAnswerForAClosedPageGoesNowhere) {
  Boundary b;
  // The resolver outlives the window. Resolving it after the close must produce no script
  // anywhere.
  b.mock->page_message("other", kLocalPage, message("later", "{}", 1, 2));
  ASSERT_EQ(b.held.size(), 1u);
  b.mock->system_close("other");
  const auto before = b.seen();
  b.held[0].resolve("late");
  EXPECT_THAT(b.new_scripts(before), IsEmpty());
}

TEST(PageBoundary, ANewDocumentGetsNoListenerAndNoAnswerOfTheOldOne) {
  Boundary b;
  const std::string listen = message("plugin:event|listen", R"({"event":"start-countdown","handler":5})", 1, 2);
  // Registers a listener for "main"'s first document, and then each window makes a call held with
  // callback 3.
  b.mock->page_message("main", kLocalPage, listen);
  b.mock->page_message("other", kLocalPage, message("later", "{}", 3, 4));
  b.mock->page_message("main", kLocalPage, message("later", "{}", 3, 4));
  ASSERT_EQ(b.held.size(), 2u);

  // After this, anything that belonged to "main"'s old document must be forgotten: its listener
  // and its unanswered call.
  b.mock->replace_document("main");
  // The new document numbers its calls from the start again, as a reloaded page does.
  b.mock->page_message("main", kLocalPage, message("later", "{}", 3, 4));
  ASSERT_EQ(b.held.size(), 3u);
  const auto before = b.seen();
  // held[1] is the old document's call, so its answer is dropped even though the new document
  // reuses id 3.
  b.held[1].resolve("for the old document");
  b.held[0].resolve("for the other window");
  b.held[2].resolve("for the new document");
  // The old document's listener is gone, so this emit adds nothing to "main".
  ASSERT_TRUE(b.app->emit("start-countdown", "shutdown"));
  EXPECT_EQ(b.new_scripts(before),
            (std::map<std::string, std::vector<std::string>>{{"main", {answer(3, R"("for the new document")")}},
                                                             {"other", {answer(3, R"("for the other window")")}}}))
      << "the old document's listener and answer are gone; the other window keeps its own";

  // Listening again from the new document must register exactly one listener, not revive the old
  // one alongside it.
  b.mock->page_message("main", kLocalPage, listen);
  const auto relistened = b.seen();
  ASSERT_TRUE(b.app->emit("start-countdown", "shutdown"));
  const auto delivered = b.new_scripts(relistened);
  ASSERT_EQ(delivered.count("main"), 1u);
  EXPECT_EQ(delivered.at("main").size(), 1u) << "the event reaches the new document once";
}

}  // namespace
}  // namespace appshell
