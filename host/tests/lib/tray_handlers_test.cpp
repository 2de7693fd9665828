// The tray's handlers on the assembled program (mock runtime): which clicks on the icon and
// which menu items start a countdown, and "Quit".

#include <gmock/gmock.h>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::IsEmpty;

TEST(TrayHandlers, TrayClicksAndMenu) {
  using appshell::MouseButton;
  using appshell::MouseButtonState;
  Program p;
  ASSERT_FALSE(p.start());
  // This counts shutdown-start scripts sent so far. Start-up already sent one, so counts are taken
  // relative to initial.
  auto starts = [&] { return count(p.scripts(), kStartShutdown); };
  const int initial = starts();

  p.mock->tray_click("main", MouseButton::Left, MouseButtonState::Down);
  EXPECT_EQ(starts(), initial) << "a press alone starts nothing";
  p.mock->tray_click("main", MouseButton::Left, MouseButtonState::Up);
  EXPECT_EQ(starts(), initial + 1);

  // This is a double-click event with no button state. Only left-button releases start a
  // countdown, so this kind is ignored.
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
  // Menu ids match exactly: "Quit" differs from "quit" only in case and does nothing, like
  // "nothing".
  p.mock->choose_menu_item("Quit");
  p.mock->choose_menu_item("nothing");
  EXPECT_EQ(p.scripts().size(), before_unknown) << "an unknown menu id changes nothing";
  // exit_code stays empty until something asks the app to exit.
  EXPECT_FALSE(p.mock->exit_code());

  // "quit" exits with 0 and removes the tray icon, and no power action follows even though a
  // countdown was running.
  p.mock->choose_menu_item("quit");
  EXPECT_EQ(p.mock->exit_code(), 0);
  EXPECT_TRUE(p.mock->tray("main")->removed);
  EXPECT_THAT(p.recorded.actions, IsEmpty()) << "quitting during a countdown starts nothing";
}

}  // namespace
}  // namespace quenloft::testing
