#include "overlay/power_actions.hpp"

#include <windows.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "fake_shutdown_run.hpp"
#include "overlay/program_search.hpp"

namespace quenloft {
namespace {

using testing::FakeShutdownRun;
using testing::resolves_to_fake;
namespace fs = std::filesystem;

TEST(PowerActions, OwnFolderIsPreferredOverTheSystemFolder) {
  wchar_t system[MAX_PATH];
  const fs::path system_program =
      fs::path(std::wstring(system, GetSystemDirectoryW(system, MAX_PATH))) / "shutdown.exe";
  // Only meaningful while the system has one of its own for the stand-in to win over.
  ASSERT_TRUE(fs::exists(system_program)) << system_program.string();
  EXPECT_TRUE(resolves_to_fake());
}

TEST(PowerActions, StartTheProgramWithExactlyTheActionsArguments) {
  struct Case {
    const char* what;
    std::function<CommandResult()> start;
    std::string command_line;
  };
  const Case cases[] = {
      {"shutdown", [] { return run_power_action(CountdownAction::Shutdown); }, "\"shutdown\" /s /t 0"},
      {"restart", [] { return run_power_action(CountdownAction::Restart); }, "\"shutdown\" /r /t 0"},
      {"any other action restarts", [] { return run_power_action(static_cast<CountdownAction>(7)); },
       "\"shutdown\" /r /t 0"},
      {"hibernate", [] { return start_hibernate(); }, "\"shutdown\" /h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(resolves_to_fake());  // never let the system's program run
    FakeShutdownRun run;
    // The child starts in our current folder, from our environment (which names its
    // record folder).
    const fs::path old_cwd = fs::current_path();
    fs::current_path(run.folder());

    const auto before = std::chrono::steady_clock::now();
    const CommandResult result = c.start();
    const auto took = std::chrono::steady_clock::now() - before;
    fs::current_path(old_cwd);
    ASSERT_TRUE(result.ok()) << result.error().text;
    // The stand-in is held until released: returning now means it was not waited for.
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_FALSE(run.recorded());

    run.release();
    const auto record = run.wait_for_record();
    ASSERT_TRUE(record.has_value()) << "the stand-in left no record";
    EXPECT_EQ(record->marker, "fake shutdown");
    EXPECT_EQ(record->command_line, c.command_line);
    EXPECT_TRUE(fs::equivalent(fs::path(record->current_folder), run.folder())) << record->current_folder;
  }
}

}  // namespace
}  // namespace quenloft
