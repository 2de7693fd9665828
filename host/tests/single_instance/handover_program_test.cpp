// The program's answer to a hand-over, on the mock runtime: a later launch with the same
// identifier (run in this process, so its window is found here) starts the shutdown
// countdown in the running program, also over a restart countdown, and ends with no failure.

#include <windows.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

#include "appshell/win32/wide_text.hpp"
#include "cleanup/clear_directory_contents.hpp"
#include "program_harness.hpp"
#include "single_instance/instance_names.hpp"
#include "single_instance/instance_window.hpp"
#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft::testing {
namespace {

constexpr wchar_t kIdentifierVariable[] = L"QUENLOFT_HANDOVER_PROGRAM_TEST_ID";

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
    EXPECT_EQ(later.ended_with, 0);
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
  HWND window = FindWindowW(appshell::win32::to_wide_string(names.window_class).data(),
                            appshell::win32::to_wide_string(names.window_title).data());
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

HWND instance_window_of(const Program& p) {
  const InstanceNames names = instance_names(p.identifier());
  return FindWindowW(appshell::win32::to_wide_string(names.window_class).data(),
                     appshell::win32::to_wide_string(names.window_title).data());
}

// The clean-up runs off the main thread: while its folder walk is held (as a slow disk or a
// consent prompt would hold it), a later launch from another process, a tray click and any
// message sent to the instance window are answered at once; the page's call is answered
// when the work is done.
TEST(ProgramHandover, DuringAHeldCleanUpEverythingElseIsAnsweredAtOnce) {
  Program running;
  ASSERT_FALSE(running.start());
  ASSERT_TRUE(running.call("cancel_shutdown").first);
  const HWND window = instance_window_of(running);
  ASSERT_NE(window, nullptr);

  std::promise<void> held;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  const ScratchFolder scratch;
  const auto file = scratch.write("cached.tmp", "x");
  running.recorded.while_freeing = [&held, released, folder = scratch.path().u8string()] {
    bool first = true;
    clear_directory_contents(std::string(folder.begin(), folder.end()), [&](FolderWalkStep, std::wstring_view) {
      if (!std::exchange(first, false)) return;
      held.set_value();
      released.wait_for(std::chrono::seconds(30));  // bounded, should the test fail before its release
    });
  };
  const Program::SentCall freeing = running.send("free_up_space");
  ASSERT_EQ(held.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_FALSE(running.answer_to(freeing)) << "answered before the work was done";

  // A later launch, in a process of its own, while the clean-up holds.
  SetEnvironmentVariableW(kIdentifierVariable, appshell::win32::to_wide_string(running.identifier()).data());
  const auto before = std::chrono::steady_clock::now();
  ChildProcess later(L"LaterLaunch.DISABLED_Run");
  SetEnvironmentVariableW(kIdentifierVariable, nullptr);
  const HANDLE later_process = OpenProcess(SYNCHRONIZE, FALSE, later.id());
  ASSERT_NE(later_process, nullptr);
  const std::size_t starts_before = countdown_starts(running).size();
  const bool ended = running.pump_until([&] { return WaitForSingleObject(later_process, 0) == WAIT_OBJECT_0; },
                                        std::chrono::seconds(30));
  CloseHandle(later_process);
  ASSERT_TRUE(ended);
  EXPECT_EQ(later.finish(), 0u) << later.output();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(kHandOverTimeoutMs / 2))
      << "the hand-over waited for the clean-up";
  ASSERT_EQ(countdown_starts(running).size(), starts_before + 1);
  EXPECT_EQ(countdown_starts(running).back(), kStartShutdown);
  EXPECT_TRUE(running.overlay()->visible);

  // The tray, over a cancelled countdown.
  ASSERT_TRUE(running.call("cancel_shutdown").first);
  ASSERT_FALSE(running.overlay()->visible);
  running.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
  EXPECT_TRUE(running.overlay()->visible) << "a tray click during the clean-up";

  // Any message sent to the instance window, from another thread.
  std::atomic<bool> answered = false;
  std::atomic<long long> took_ms = -1;
  std::thread sender([&] {
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
    took_ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count();
  });
  running.pump_until([&] { return took_ms >= 0; });
  sender.join();
  EXPECT_TRUE(answered);
  EXPECT_LT(took_ms, 100);

  EXPECT_FALSE(running.answer_to(freeing)) << "still held";
  release.set_value();
  ASSERT_TRUE(running.pump_until([&] { return running.answer_to(freeing).has_value(); }));
  EXPECT_EQ(running.answer_to(freeing), (std::pair<bool, std::string>{true, "null"}));
  EXPECT_EQ(running.recorded.actions, std::vector<std::string>{"free space"});
  EXPECT_FALSE(std::filesystem::exists(file)) << "the walk went on after its release";
}

}  // namespace
}  // namespace quenloft::testing

// The later launch of the test above: a program under the running one's identifier.
TEST(LaterLaunch, DISABLED_Run) {
  const DWORD size = GetEnvironmentVariableW(quenloft::testing::kIdentifierVariable, nullptr, 0);
  ASSERT_GT(size, 0u) << "started by the test above only";
  std::wstring identifier(size, L'\0');
  identifier.resize(GetEnvironmentVariableW(quenloft::testing::kIdentifierVariable, identifier.data(), size));
  quenloft::testing::Program later({}, appshell::win32::from_wide(identifier));
  const auto failure = later.start();
  EXPECT_FALSE(failure) << failure->report;
  EXPECT_FALSE(later.app) << "it handed over and ended during the build";
  EXPECT_EQ(later.ended_with, 0);
}
