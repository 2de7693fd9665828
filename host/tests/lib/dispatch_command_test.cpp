// The command dispatcher on the assembled program (mock runtime): the page's calls by name,
// their answers, the action guard they claim, and what the commands that reach outside are
// handed.

#include <gmock/gmock.h>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The guard and the countdown as sequences of page calls and host starts.
struct Sequence {
  const char* name;
  std::vector<std::string> steps;  // a command name, or "start" / "restart" (host starts)
  std::vector<std::string> actions;
};

TEST(DispatchCommand, GuardSequences) {
  const std::vector<Sequence> table = {
      {"two confirms after one start act once",
       {"confirm_shutdown", "confirm_restart", "confirm_shutdown"},
       {"shutdown"}},
      {"confirm after cancel acts never", {"cancel_shutdown", "confirm_shutdown", "confirm_restart"}, {}},
      {"hibernate after cancel still hibernates, twice",
       {"cancel_shutdown", "confirm_hibernate", "confirm_hibernate"},
       {"hibernate", "hibernate"}},
      {"hibernate spends the guard", {"confirm_hibernate", "confirm_shutdown"}, {"hibernate"}},
      {"a start after a spent guard re-arms it",
       {"confirm_shutdown", "start", "confirm_restart"},
       {"shutdown", "restart"}},
      {"trigger_overlay re-arms like a tray click",
       {"cancel_shutdown", "trigger_overlay", "confirm_shutdown"},
       {"shutdown"}},
  };
  for (const Sequence& row : table) {
    SCOPED_TRACE(row.name);
    Program p;
    ASSERT_FALSE(p.start());
    for (const std::string& step : row.steps) {
      if (step == "start") {
        p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
      } else {
        auto [ok, value] = p.call(step);
        EXPECT_TRUE(ok) << step << ": " << value;
        EXPECT_EQ(value, "null") << step;
      }
    }
    EXPECT_EQ(p.recorded.actions, row.actions);
  }
}

TEST(DispatchCommand, AFailedPowerActionIsRejectedWithItsTextAndTheGuardStaysSpent) {
  Program p;
  ASSERT_FALSE(p.start());
  p.recorded.power_failure = CommandError{"Access denied. (os error 5)"};
  const std::pair<bool, std::string> rejected{false, "\"Access denied. (os error 5)\""};
  const std::pair<bool, std::string> success{true, "null"};
  EXPECT_EQ(p.call("confirm_shutdown"), rejected);
  EXPECT_EQ(p.call("confirm_shutdown"), success);
  EXPECT_THAT(p.recorded.actions, ElementsAre("shutdown"));
}

TEST(DispatchCommand, CommandNames) {
  struct Row {
    std::string name;
    bool known;
    std::vector<std::string> actions;
  };
  const std::vector<Row> table = {
      {"confirm_shutdown", true, {"shutdown"}},
      {"confirm_restart", true, {"restart"}},
      {"confirm_hibernate", true, {"hibernate"}},
      {"cancel_shutdown", true, {}},
      {"trigger_overlay", true, {}},
      {"close_all_open_windows", true, {"close windows"}},
      {"free_up_space", true, {"free space"}},
      {"Confirm_shutdown", false, {}},
      {"confirm_shutdown ", false, {}},
      {"app", false, {}},
      {"guard", false, {}},
      {"confirm_shutdow", false, {}},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.name);
    Program p;
    ASSERT_FALSE(p.start());
    auto [ok, value] = p.call(row.name, R"({"guard":true,"app":1,"action":"restart","args":[1,2,3]})");
    EXPECT_EQ(ok, row.known);
    EXPECT_EQ(value, row.known ? "null" : "\"Command " + row.name + " not found\"");
    EXPECT_EQ(p.recorded.actions, row.actions) << "a payload full of arguments behaves like none";
  }
}

// The window closer keeps the windows of the calling page's own browser, as its web view
// names it; before the web view knows it, only the program's own.
TEST(DispatchCommand, TheWindowCloserIsToldTheCallingPagesBrowser) {
  Program p;
  ASSERT_FALSE(p.start());
  ASSERT_TRUE(p.call("close_all_open_windows").first);
  p.mock->set_browser_process_id(kOverlayLabel, 4242);
  ASSERT_TRUE(p.call("close_all_open_windows").first);
  EXPECT_EQ(p.recorded.kept_browsers, (std::vector<std::optional<std::uint32_t>>{std::nullopt, 4242u}));
}

// The page's own call brings the countdown back as a shutdown one, whatever was counting
// down before: over a restart countdown, and after a cancel hid the overlay.
TEST(DispatchCommand, TriggerOverlayStartsTheShutdownCountdownScriptAndEvent) {
  Program p;
  ASSERT_FALSE(p.start());
  const auto start = p.listen("start-countdown");
  struct Before {
    const char* what;
    std::function<void()> step;
  };
  const Before befores[] = {
      {"over a restart countdown", [&] { p.mock->choose_menu_item("restart"); }},
      {"after a cancel", [&] { ASSERT_TRUE(p.call("cancel_shutdown").first); }},
  };
  for (const Before& b : befores) {
    SCOPED_TRACE(b.what);
    b.step();
    const Program::SentCall sent = p.send("trigger_overlay");

    ASSERT_EQ(p.answer_to(sent), (std::pair<bool, std::string>{true, "null"}));
    const std::vector<std::string>& scripts = p.evaluated();
    std::vector<std::string> added(scripts.begin() + static_cast<std::ptrdiff_t>(sent.scripts_before), scripts.end());
    std::erase(added, "window.__APPSHELL_IPC__.runCallback(" + std::to_string(sent.ok_id) + ", null)");
    EXPECT_EQ(added,
              (std::vector<std::string>{kStartShutdown, event_delivery(start, "start-countdown", R"("shutdown")")}));
    EXPECT_TRUE(p.overlay()->visible);
  }
  EXPECT_THAT(p.recorded.actions, IsEmpty());
}

}  // namespace
}  // namespace quenloft::testing
