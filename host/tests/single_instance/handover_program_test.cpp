// The program's answer to a hand-over, on the mock runtime: a later launch with the same
// identifier (run in this process, so its window is found here) starts the shutdown
// countdown in the running program, also over a restart countdown, and ends with no failure.

#include <gmock/gmock.h>
#include <windows.h>

#include <algorithm>

#include "appshell/win32/wide_text.hpp"
#include "program_harness.hpp"
#include "single_instance/instance_names.hpp"
#include "single_instance/instance_window.hpp"

namespace quenloft::testing {
namespace {

const std::string kStartShutdown = "startCountdown('shutdown')";
const std::string kStartRestart = "startCountdown('restart')";

std::vector<std::string> countdown_starts(const Program& p) {
  std::vector<std::string> starts;
  for (const std::string& script : p.scripts()) {
    if (script.starts_with("startCountdown(")) starts.push_back(script);
  }
  return starts;
}

TEST(ProgramHandover, ALaterLaunchStartsTheShutdownCountdownAlsoOverARestartOne) {
  Program running;
  ASSERT_FALSE(running.start());
  ASSERT_THAT(countdown_starts(running), ::testing::ElementsAre(kStartShutdown));
  running.mock->choose_menu_item("restart");
  ASSERT_EQ(countdown_starts(running).back(), kStartRestart);

  for (int launch = 1; launch <= 2; ++launch) {  // over the restart countdown, then over a shutdown one
    SCOPED_TRACE(launch);
    Program later({}, running.identifier());
    const auto failure = later.start();
    EXPECT_FALSE(failure) << failure->report;
    EXPECT_FALSE(later.app) << "the later launch ended during the build";
    const auto starts = countdown_starts(running);
    ASSERT_EQ(starts.size(), 2u + static_cast<unsigned>(launch));
    EXPECT_EQ(starts.back(), kStartShutdown);
    EXPECT_TRUE(running.overlay()->visible);
  }
  EXPECT_TRUE(running.recorded.actions.empty());
}

TEST(ProgramHandover, AnEmptyHandOverStartsTheCountdownAndAnotherTagNothing) {
  Program running;
  ASSERT_FALSE(running.start());
  ASSERT_TRUE(running.call("cancel_shutdown").first);
  const InstanceNames names = instance_names(running.identifier());
  HWND window = FindWindowW(appshell::win32::to_wide_string(names.window_class).data(), appshell::win32::to_wide_string(names.window_title).data());
  ASSERT_NE(window, nullptr);

  COPYDATASTRUCT other{7, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), TRUE);
  EXPECT_EQ(countdown_starts(running).size(), 1u);
  EXPECT_FALSE(running.overlay()->visible);

  COPYDATASTRUCT empty{kForwardCopyDataTag, 0, nullptr};
  EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), TRUE);
  EXPECT_EQ(countdown_starts(running).size(), 2u);
  EXPECT_EQ(countdown_starts(running).back(), kStartShutdown);
  EXPECT_TRUE(running.overlay()->visible);
}

}  // namespace
}  // namespace quenloft::testing
