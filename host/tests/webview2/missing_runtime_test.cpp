// The assembled program on Microsoft's own WebView2 loader, beside this test as it is beside
// quenloft.exe. Wine has no WebView2 runtime, so this is the machine without one: the user is
// told (through the dialog seam, read here in place of the message box), no overlay is made,
// the tray icon stays, and the tray menu's Quit still ends the program with 0. The program
// runs in a child process, since its loop ends the process.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "appshell/win32.hpp"
#include "config/app_context.hpp"
#include "lib/run_app.hpp"
#include "logging_runtime.hpp"
#include "program_child.hpp"
#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"
#include "support/test_identifier.hpp"
#include "tray_quit.hpp"
#include "win32_test_support.hpp"

using namespace win32_test;
using namespace std::chrono_literals;

namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(MissingRuntime, TheProgramSaysSoOnceKeepsItsTrayAndQuitsWithZero) {
  const ChildResult child = run_child(L"program");
  EXPECT_EQ(child.exit_code, 0u) << child.output;
  EXPECT_EQ(count_of(child.output, "dialog title: "), 1u) << "told once per start\n" << child.output;
  EXPECT_TRUE(child.has_line("dialog title: Quenloft")) << child.output;
  for (const char* part :
       {"Microsoft Edge WebView2 Runtime", "https://developer.microsoft.com/microsoft-edge/webview2/",
        "GetAvailableCoreWebView2BrowserVersionString failed (HRESULT 0x"}) {
    EXPECT_NE(child.output.find(part), std::string::npos) << "the text names " << part << "\n" << child.output;
  }
  EXPECT_EQ(child.output.find("WebView2Loader.dll"), std::string::npos) << "the loader is fine\n" << child.output;
  EXPECT_TRUE(child.has_line("overlay windows: 0")) << child.output;
  EXPECT_TRUE(child.has_line("tray icons: 1")) << child.output;
  EXPECT_TRUE(child.has_line("quit chosen")) << child.output;
  EXPECT_FALSE(child.has_line("run returned")) << "the loop ends the process\n" << child.output;
}

// The loader is a file of the program's own: when it is missing or broken, the notice says
// that, and does not send the user to install a runtime that would not help.
TEST(MissingRuntime, AMissingOrBrokenLoaderIsNamedAndNoRuntimeIsOffered) {
  struct Case {
    const char* what = nullptr;
    std::optional<std::string> loader;  // the file beside the exe, none when nullopt
    const char* said = nullptr;
  };
  const Case cases[] = {
      {"no loader", std::nullopt, "WebView2Loader.dll is missing from the folder it runs from"},
      {"a file that is no DLL", "MZ but nothing more",
       "WebView2Loader.dll, in the folder it runs from, cannot be used"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quenloft::testing::ScratchFolder folder;
    const std::filesystem::path program =
        folder.path() / std::filesystem::path(quenloft::testing::own_program()).filename();
    std::filesystem::copy_file(quenloft::testing::own_program(), program);
    if (c.loader) folder.write("WebView2Loader.dll", *c.loader);
    std::string output;
    {
      quenloft::testing::ChildProcess child(L"ChildScenario.DISABLED_Run", L"--child=program", L"", program.wstring());
      EXPECT_EQ(child.finish(), 0u) << child.output();
      output = child.output();
    }
    EXPECT_EQ(count_of(output, "dialog title: "), 1u) << output;
    EXPECT_NE(output.find(c.said), std::string::npos) << output;
    EXPECT_NE(output.find("installing the Microsoft Edge WebView2 Runtime does not"), std::string::npos) << output;
    EXPECT_EQ(output.find("https://developer.microsoft.com/microsoft-edge/webview2/"), std::string::npos) << output;
    EXPECT_NE(output.find("Error: loading "), std::string::npos) << "the system's own error is kept\n" << output;
    EXPECT_NE(output.find("quit chosen"), std::string::npos) << "the tray still works\n" << output;
  }
}

// Says what the program made, then quits it from its tray.
void choose_quit_from_the_tray(const appshell::App& app) {
  const auto [owner, uid] = tray_driving::own_tray();
  win32_test::say("overlay windows: " +
                  std::to_string(win32_test::own_windows(appshell::win32::kWebviewWindowClass).size()));
  tray_driving::choose_quit(app, owner, uid);
}

}  // namespace

// The child process: the real start-up, its runtime on the system web view with the dialog
// seam read here.
TEST(ChildScenario, DISABLED_Run) {
  // Told during the set-up step, on the main thread, once the application is built; the tray
  // comes later in the same step.
  program_child::run_saying_notices(
      {}, [](const appshell::App& app) { std::thread(choose_quit_from_the_tray, app).detach(); });
}
