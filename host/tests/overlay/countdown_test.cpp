// The countdown's starts and cancels on the assembled program (mock runtime): what the
// overlay's page is sent as script and as events, and, without a monitor, without a window.

#include <gmock/gmock.h>

#include <functional>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;

TEST(Countdown, StartsAndCancelsReachThePageAsScriptAndEvents) {
  Program p;
  ASSERT_FALSE(p.start());
  // listen gives the callback id that event deliveries use. Each delivery is a script calling
  // runCallback with that id.
  const auto start = p.listen("start-countdown");
  const auto cancel = p.listen("cancel-countdown");

  p.mock->choose_menu_item("restart");
  // Each start sends two scripts: the countdown script, then the start-countdown event with its
  // kind as payload. So the script is second from last.
  EXPECT_EQ(p.scripts()[p.scripts().size() - 2], kStartRestart);
  EXPECT_EQ(p.scripts().back(), event_delivery(start, "start-countdown", R"("restart")"));
  p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
  // The left release after a restart start puts the shutdown script in that same place.
  EXPECT_EQ(p.scripts()[p.scripts().size() - 2], kStartShutdown) << "a restart countdown becomes a shutdown one";

  EXPECT_EQ(p.call("cancel_shutdown").first, true);
  EXPECT_FALSE(p.overlay()->visible);
  // The exact same delivery text is expected again after the second cancel, so counting it gives 1
  // and then 2.
  const auto cancel_delivery = "window.__APPSHELL_IPC__.runCallback(" + std::to_string(cancel) +
                               R"(, {"event":"cancel-countdown","id":2,"payload":null}))";
  EXPECT_EQ(count(p.scripts(), cancel_delivery), 1);
  EXPECT_EQ(p.call("cancel_shutdown").first, true);
  EXPECT_FALSE(p.overlay()->visible) << "cancelling a hidden window keeps it hidden";
  EXPECT_EQ(count(p.scripts(), cancel_delivery), 2) << "and still emits";
}

TEST(Countdown, WithoutAMonitorThereIsNoWindowAndStartsOnlyReArmAndEmit) {
  using Emitted = appshell::MockRuntime::Emitted;
  // Without a monitor no overlay window is made. The tray still is, and the start-up's countdown
  // goes out only as an emitted event.
  Program p({.with_monitor = false});
  ASSERT_FALSE(p.start());
  EXPECT_EQ(p.overlay(), nullptr);
  ASSERT_NE(p.mock->tray("main"), nullptr);
  EXPECT_THAT(p.mock->emitted(), ElementsAre(Emitted{"start-countdown", R"("shutdown")"})) << "the start-up's start";

  // The ActionGuard kept in the app's state. set() spends it, so each start below can be seen
  // re-arming it.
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
    guard->set();
    const auto before = p.mock->emitted().size();
    s.start();
    EXPECT_FALSE(guard->spent.load()) << "re-armed";
    // Exactly one emit per start, carrying "shutdown" or "restart" as its payload.
    ASSERT_EQ(p.mock->emitted().size(), before + 1);
    EXPECT_EQ(p.mock->emitted().back(), (Emitted{"start-countdown", s.payload}));
  }
  // No window appeared later, and neither start ended the app.
  EXPECT_TRUE(p.mock->windows().empty());
  EXPECT_FALSE(p.mock->exit_code());
}

}  // namespace
}  // namespace quenloft::testing
