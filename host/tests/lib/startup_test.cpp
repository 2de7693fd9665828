// Start-up on the assembled program (mock runtime): what the set-up step leaves (the overlay
// with the first countdown, the tray icon and its menu), and the end when the system closes
// the overlay. Its fatal paths are in startup_failures_test.cpp.

#include <gmock/gmock.h>

#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Startup, StartingItShowsTheShutdownCountdownAndTheTrayIcon) {
  Program p;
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
  EXPECT_EQ(tray->spec.icon->rgba.size(), 4096u);
  ASSERT_TRUE(tray->spec.menu);
  ASSERT_EQ(tray->spec.menu->items.size(), 2u);
  EXPECT_EQ(tray->spec.menu->items[0].id, "restart");
  EXPECT_EQ(tray->spec.menu->items[0].text, "Restart");
  EXPECT_EQ(tray->spec.menu->items[1].id, "quit");
  EXPECT_EQ(tray->spec.menu->items[1].text, "Quit");
  EXPECT_THAT(p.recorded.actions, IsEmpty());
}

TEST(Startup, ClosingTheOverlayThroughTheSystemEndsWithZero) {
  Program p;
  ASSERT_FALSE(p.start());
  p.mock->system_close(kOverlayLabel);
  EXPECT_EQ(p.mock->exit_code(), 0);
  EXPECT_TRUE(p.overlay()->destroyed);
  EXPECT_THAT(p.recorded.actions, IsEmpty());
}

}  // namespace
}  // namespace quenloft::testing
