#include "overlay/program_launch.hpp"

#include <windows.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "fake_shutdown_run.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

using testing::FakeShutdownRun;
using testing::ScratchFolder;
namespace fs = std::filesystem;

// These arguments are shared by the failure tests, where nothing is ever started, so their content
// never reaches a process.
constexpr std::array<std::string_view, 3> kArguments = {"/s", "/t", "0"};

// Every launch here searches scratch folders only, so nothing but what a test put there
// can be found.
TEST(ProgramLaunch, NothingFoundMeansProgramNotFoundAndNothingStarted) {
  ScratchFolder empty;
  ScratchFolder other;
  // A file named without the extension and a folder named shutdown.exe must both fail to count as
  // the program.
  other.write("shutdown", "not the name searched for");
  fs::create_directory(other.path() / "shutdown.exe");
  // The three searches are: no folders, one empty folder, and a missing folder followed by the
  // decoy folder.
  const std::vector<std::vector<std::wstring>> searches = {
      {}, {empty.path().wstring()}, {(empty.path() / "missing").wstring(), other.path().wstring()}};
  for (const auto& folders : searches) {
    const CommandResult result = launch_program("shutdown", kArguments, folders);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().text, "program not found");
  }
}

TEST(ProgramLaunch, AFileThatIsNoProgramGivesTheSystemsText) {
  ScratchFolder folder;
  folder.write("shutdown.exe", "this is text, not a program\r\n");
  const std::vector<std::wstring> folders = {folder.path().wstring()};

  const CommandResult result = launch_program("shutdown", kArguments, folders);
  ASSERT_FALSE(result.ok());
  const std::string& text = result.error().text;
  // Code 193 is ERROR_BAD_EXE_FORMAT. The text must be the system's message followed by the " (os
  // error 193)" suffix.
  EXPECT_EQ(text, appshell::win32::system_error_text(ERROR_BAD_EXE_FORMAT));
  const std::string suffix = " (os error 193)";
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  const std::string message = text.substr(0, text.size() - suffix.size());
  EXPECT_EQ(message.find("OS Error"), std::string::npos) << "the system has a text for this code: " << text;
  // No trailing whitespace from the system message may remain before the suffix.
  EXPECT_FALSE(std::isspace(static_cast<unsigned char>(message.back()))) << text;
}

TEST(ProgramLaunch, TheFirstFolderHoldingTheProgramIsStarted) {
  FakeShutdownRun run;
  run.release();
  ScratchFolder first;
  fs::copy_file(testing::own_folder() / "shutdown.exe", first.path() / "shutdown.exe");
  ScratchFolder second;
  // If this text file were chosen, the launch would fail, so a success proves the first folder
  // won.
  second.write("shutdown.exe", "would fail to start if chosen");
  const std::vector<std::wstring> folders = {first.path().wstring(), second.path().wstring()};

  const std::array<std::string_view, 2> arguments = {"/a", "/b"};
  const CommandResult result = launch_program("shutdown", arguments, folders);
  ASSERT_TRUE(result.ok()) << result.error().text;
  const auto record = run.wait_for_record();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->command_line, "\"shutdown\" /a /b");
}

}  // namespace
}  // namespace quenloft
