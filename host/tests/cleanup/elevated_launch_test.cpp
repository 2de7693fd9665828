// The shell launch joins the calling thread's COM apartment only for the call: a thread
// is left in the apartment it was in, or in none. The launch asks for a program that does
// not exist in a scratch folder, so nothing is started.

#include "cleanup/elevated_launch.hpp"

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "appshell/win32/error_text.hpp"
#include "support/debug_output.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

TEST(ElevatedLaunch, LeavesTheThreadsComApartmentAsItFoundIt) {
  const testing::ScratchFolder scratch;
  const std::string missing = testing::utf8_of(scratch.path() / "missing.exe");
  struct Case {
    const char* name;
    bool joined_before;
    DWORD model;
  };
  for (const Case& c : {
           Case{"no apartment", false, 0},
           Case{"single-threaded apartment", true, COINIT_APARTMENTTHREADED},
           Case{"multithreaded apartment", true, COINIT_MULTITHREADED},
       }) {
    SCOPED_TRACE(c.name);
    HRESULT before = S_OK;
    HRESULT after = S_OK;
    std::thread([&] {
      if (c.joined_before) before = CoInitializeEx(nullptr, c.model);
      launch_elevated_hidden("open", missing, "");
      // S_FALSE: the thread is still in the apartment it had; S_OK: it was in none, so the
      // launch's own joining was undone.
      after = CoInitializeEx(nullptr, c.joined_before ? c.model : static_cast<DWORD>(COINIT_MULTITHREADED));
      if (SUCCEEDED(after)) CoUninitialize();
      if (c.joined_before && SUCCEEDED(before)) CoUninitialize();
    }).join();
    ASSERT_EQ(before, S_OK);
    EXPECT_EQ(after, c.joined_before ? S_FALSE : S_OK);
  }
}

// The launch goes on after a failure, as the command promises; the failure and the system's
// code for it still reach a debugger.
TEST(ElevatedLaunch, AFailedLaunchIsToldToTheDebugOutputWithTheSystemsCode) {
  const testing::ScratchFolder scratch;
  const std::string missing = testing::utf8_of(scratch.path() / "missing.exe");
  testing::DebugOutputListener listener;
  launch_elevated_hidden("open", missing, "");
  EXPECT_EQ(
      listener.lines(),
      std::vector<std::string>{
          "ignored failure: " +
          appshell::win32::system_error("ShellExecuteExW(open)", DWORD{ERROR_FILE_NOT_FOUND}).description + "\n"});
}

}  // namespace
}  // namespace quenloft
