// The assembled program on the mock runtime, driven by tray clicks, menu choices and page
// calls, and checked by what the page was sent and which actions were started.

#include <gmock/gmock.h>

#include <functional>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The script that a shutdown or restart start runs in the overlay; tests compare whole entries of
// the evaluated scripts against these.
const std::string kStartShutdown = "startCountdown('shutdown')";
const std::string kStartRestart = "startCountdown('restart')";

// Only exact matches count, so a script with other text around the same call is not counted.
int count(const std::vector<std::string>& scripts, const std::string& script) {
  return static_cast<int>(std::count(scripts.begin(), scripts.end(), script));
}

// The event object's id is fixed at 1 here, so this matches only a delivery that carries that id.
std::string event_delivery(std::uint32_t handler, const std::string& event, const std::string& payload) {
  return "window.__APPSHELL_IPC__.runCallback(" + std::to_string(handler) + R"(, {"event":")" + event +
         R"(","id":1,"payload":)" + payload + "})";
}

TEST(Program, StartingItShowsTheShutdownCountdownAndTheTrayIcon) {
  Program p;
  // start returns the fatal failure when there is one, so an empty result means the program
  // reached its event loop.
  ASSERT_FALSE(p.start());
  ASSERT_NE(p.overlay(), nullptr);
  EXPECT_TRUE(p.overlay()->visible);
  EXPECT_EQ(p.overlay()->focus_count, 1);
  EXPECT_THAT(p.scripts(), ElementsAre(kStartShutdown));
  const auto* tray = p.mock->tray("main");
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->spec.tooltip, "Quenloft");
  EXPECT_FALSE(tray->spec.show_menu_on_left_click);
  ASSERT_TRUE(tray->spec.icon);
  EXPECT_EQ(tray->spec.icon->width, 32u);
  // 32 by 32 pixels at four bytes each: 32 × 32 × 4 = 4096.
  EXPECT_EQ(tray->spec.icon->rgba.size(), 4096u);
  ASSERT_TRUE(tray->spec.menu);
  ASSERT_EQ(tray->spec.menu->items.size(), 2u);
  EXPECT_EQ(tray->spec.menu->items[0].id, "restart");
  EXPECT_EQ(tray->spec.menu->items[0].text, "Restart");
  EXPECT_EQ(tray->spec.menu->items[1].id, "quit");
  EXPECT_EQ(tray->spec.menu->items[1].text, "Quit");
  EXPECT_THAT(p.recorded.actions, IsEmpty());
}

TEST(Program, TrayClicksAndMenu) {
  using appshell::MouseButton;
  using appshell::MouseButtonState;
  Program p;
  ASSERT_FALSE(p.start());
  auto starts = [&] { return count(p.scripts(), kStartShutdown); };
  // Start-up already ran one shutdown start, so the counts below are taken relative to this
  // baseline.
  const int initial = starts();

  p.mock->tray_click("main", MouseButton::Left, MouseButtonState::Down);
  EXPECT_EQ(starts(), initial) << "a press alone starts nothing";
  // Only the release of the left button starts a countdown, once per release.
  p.mock->tray_click("main", MouseButton::Left, MouseButtonState::Up);
  EXPECT_EQ(starts(), initial + 1);

  appshell::TrayIconEvent dbl;
  dbl.kind = appshell::TrayIconEvent::Kind::DoubleClick;
  p.mock->tray_event("main", dbl);
  EXPECT_EQ(starts(), initial + 1) << "the double-click event is ignored";
  p.mock->tray_click("main", MouseButton::Left, MouseButtonState::Up);
  EXPECT_EQ(starts(), initial + 2) << "each left release restarts";

  p.mock->tray_click("main", MouseButton::Right, MouseButtonState::Down);
  p.mock->tray_click("main", MouseButton::Right, MouseButtonState::Up);
  p.mock->tray_click("main", MouseButton::Middle, MouseButtonState::Up);
  EXPECT_EQ(starts(), initial + 2) << "right and middle clicks start nothing";

  p.mock->choose_menu_item("restart");
  EXPECT_EQ(p.scripts().back(), kStartRestart);
  const auto before_unknown = p.scripts().size();
  // Menu ids are matched exactly: "Quit" differs from "quit" only in case and is treated as
  // unknown.
  p.mock->choose_menu_item("Quit");
  p.mock->choose_menu_item("nothing");
  EXPECT_EQ(p.scripts().size(), before_unknown) << "an unknown menu id changes nothing";
  // An empty exit code means the program has not been asked to end.
  EXPECT_FALSE(p.mock->exit_code());

  p.mock->choose_menu_item("quit");
  EXPECT_EQ(p.mock->exit_code(), 0);
  EXPECT_TRUE(p.mock->tray("main")->removed);
  EXPECT_THAT(p.recorded.actions, IsEmpty()) << "quitting during a countdown starts nothing";
}

TEST(Program, ATrayIconThatCannotBeBuiltIsFatalAndStartsNoCountdown) {
  Program p({.tray_fails = true});
  auto failure = p.start();
  ASSERT_TRUE(failure);
  // The tray's error text arrives inside the wrapping text of the setup hook.
  EXPECT_EQ(failure->report, "Failed to setup app: error encountered during setup hook: no notification area");
  EXPECT_THAT(p.scripts(), IsEmpty());
  // The overlay window exists, since it is dereferenced here, but start-up stopped before it was
  // shown or sent a start script.
  EXPECT_FALSE(p.overlay()->visible);
}

// The guard and the countdown as sequences of page calls and host starts.
struct Sequence {
  const char* name;
  // Each step other than "start" is sent as a page call with an empty payload and must succeed
  // with null.
  std::vector<std::string> steps;  // a command name, or "start" / "restart" (host starts)
  // The actions the recorder must hold, in order, after the last step.
  std::vector<std::string> actions;
};

TEST(Program, GuardSequences) {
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
    // Each row gets a fresh program, so a guard spent in one row never carries into the next.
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

TEST(Program, AFailedPowerActionIsRejectedWithItsTextAndTheGuardStaysSpent) {
  Program p;
  ASSERT_FALSE(p.start());
  // Set after start-up, so only the confirms below can see the failure.
  p.recorded.power_failure = CommandError{"Access denied. (os error 5)"};
  const std::pair<bool, std::string> rejected{false, "\"Access denied. (os error 5)\""};
  const std::pair<bool, std::string> success{true, "null"};
  // The first confirm runs the power action, which fails: the page gets the error text as a JSON
  // string, and the guard is spent anyway.
  EXPECT_EQ(p.call("confirm_shutdown"), rejected);
  // The second confirm finds the guard spent, so it answers null without reaching the recorder;
  // that is why actions holds a single shutdown.
  EXPECT_EQ(p.call("confirm_shutdown"), success);
  EXPECT_THAT(p.recorded.actions, ElementsAre("shutdown"));
}

TEST(Program, StartsAndCancelsReachThePageAsScriptAndEvents) {
  Program p;
  ASSERT_FALSE(p.start());
  // With listeners registered, each later start or cancel also arrives as an event delivery after
  // the plain script.
  const auto start = p.listen("start-countdown");
  const auto cancel = p.listen("cancel-countdown");

  p.mock->choose_menu_item("restart");
  // A start adds two scripts, the countdown script and then the event delivery, so the script is
  // second to last.
  EXPECT_EQ(p.scripts()[p.scripts().size() - 2], kStartRestart);
  EXPECT_EQ(p.scripts().back(), event_delivery(start, "start-countdown", R"("restart")"));
  p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
  EXPECT_EQ(p.scripts()[p.scripts().size() - 2], kStartShutdown) << "a restart countdown becomes a shutdown one";

  EXPECT_EQ(p.call("cancel_shutdown").first, true);
  EXPECT_FALSE(p.overlay()->visible);
  // Both cancels deliver this identical text, so its count equals the number of cancel emits.
  const auto cancel_delivery = "window.__APPSHELL_IPC__.runCallback(" + std::to_string(cancel) +
                               R"(, {"event":"cancel-countdown","id":2,"payload":null}))";
  EXPECT_EQ(count(p.scripts(), cancel_delivery), 1);
  EXPECT_EQ(p.call("cancel_shutdown").first, true);
  EXPECT_FALSE(p.overlay()->visible) << "cancelling a hidden window keeps it hidden";
  EXPECT_EQ(count(p.scripts(), cancel_delivery), 2) << "and still emits";
}

TEST(Program, WithoutAMonitorThereIsNoWindowAndStartsOnlyReArmAndEmit) {
  using Emitted = appshell::MockRuntime::Emitted;
  // Without a monitor no overlay is created, so every start can only emit its event through the
  // runtime.
  Program p({.with_monitor = false});
  ASSERT_FALSE(p.start());
  EXPECT_EQ(p.overlay(), nullptr);
  ASSERT_NE(p.mock->tray("main"), nullptr);
  EXPECT_THAT(p.mock->emitted(), ElementsAre(Emitted{"start-countdown", R"("shutdown")"})) << "the start-up's start";

  auto* guard = p.app->state<ActionGuard>();
  ASSERT_NE(guard, nullptr);
  struct Start {
    const char* what;
    std::function<void()> start;
    std::string payload;
  };
  const Start starts[] = {
      {"tray click", [&] { p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up); },
       R"("shutdown")"},
      {"menu restart", [&] { p.mock->choose_menu_item("restart"); }, R"("restart")"},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(s.what);
    // The guard is set before each start, so the check after it shows what the start itself did to
    // it.
    guard->set();
    const auto before = p.mock->emitted().size();
    s.start();
    EXPECT_FALSE(guard->spent.load()) << "re-armed";
    ASSERT_EQ(p.mock->emitted().size(), before + 1);
    EXPECT_EQ(p.mock->emitted().back(), (Emitted{"start-countdown", s.payload}));
  }
  EXPECT_TRUE(p.mock->windows().empty());
  EXPECT_FALSE(p.mock->exit_code());
}

// The real confirm_hibernate, with only the system program recorded: the machine must go to
// sleep with the countdown cancelled, also when the start then fails.
TEST(Program, HibernateCancelsTheCountdownBeforeItStarts) {
  // Runs once with the hibernate start succeeding and once with it failing; both must leave the
  // same state at the moment of the call.
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "start fails" : "start succeeds");
    Program p;
    ASSERT_FALSE(p.start());
    const auto cancel = p.listen("cancel-countdown");
    if (fails) p.recorded.power_failure = CommandError{"refused (os error 1)"};
    ASSERT_TRUE(p.overlay()->visible);

    const auto answer = p.call("confirm_hibernate");
    EXPECT_EQ(answer.first, !fails) << answer.second;
    // at_hibernate is captured inside the recorder's start_hibernate, so these fields show the
    // guard and the overlay as they were when the machine would go to sleep.
    ASSERT_EQ(p.recorded.at_hibernate.size(), 1u);
    EXPECT_TRUE(p.recorded.at_hibernate[0].guard_spent);
    EXPECT_FALSE(p.recorded.at_hibernate[0].overlay_visible);
    // Matched as a prefix, so neither the delivery's id nor its payload matters; exactly one
    // cancel must have been emitted.
    const std::string delivery =
        "window.__APPSHELL_IPC__.runCallback(" + std::to_string(cancel) + R"(, {"event":"cancel-countdown")";
    const auto scripts = p.scripts();
    EXPECT_EQ(
        std::count_if(scripts.begin(), scripts.end(), [&](const std::string& s) { return s.starts_with(delivery); }),
        1);
    // Even after a failed hibernate the guard stays spent, so a shutdown confirm answers null
    // without acting.
    EXPECT_EQ(p.call("confirm_shutdown"), (std::pair<bool, std::string>{true, "null"}));
    EXPECT_THAT(p.recorded.actions, ElementsAre("hibernate")) << "the guard stays spent";
  }
}

TEST(Program, CommandNames) {
  struct Row {
    std::string name;
    bool known;
    std::vector<std::string> actions;
  };
  // Names are matched exactly: a change of case, a trailing space or a missing letter each make
  // the command unknown.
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
    // An unknown command is rejected with a JSON string that holds its name inside "Command … not
    // found".
    EXPECT_EQ(value, row.known ? "null" : "\"Command " + row.name + " not found\"");
    EXPECT_EQ(p.recorded.actions, row.actions) << "a payload full of arguments behaves like none";
  }
}

// The window closer keeps the windows of the calling page's own browser, as its web view
// names it; before the web view knows it, only the program's own.
TEST(Program, TheWindowCloserIsToldTheCallingPagesBrowser) {
  Program p;
  ASSERT_FALSE(p.start());
  // Before the web view reports its browser process, the closer is given no process.
  ASSERT_TRUE(p.call("close_all_open_windows").first);
  p.mock->set_browser_process_id(kOverlayLabel, 4242);
  ASSERT_TRUE(p.call("close_all_open_windows").first);
  EXPECT_EQ(p.recorded.kept_browsers, (std::vector<std::optional<std::uint32_t>>{std::nullopt, 4242u}));
}

TEST(Program, ClosingTheOverlayThroughTheSystemEndsWithZero) {
  Program p;
  ASSERT_FALSE(p.start());
  // A close that comes from the system rather than from the page ends the program with code 0 and
  // destroys the overlay, with no action started.
  p.mock->system_close(kOverlayLabel);
  EXPECT_EQ(p.mock->exit_code(), 0);
  EXPECT_TRUE(p.overlay()->destroyed);
  EXPECT_THAT(p.recorded.actions, IsEmpty());
}

}  // namespace
}  // namespace quenloft::testing
