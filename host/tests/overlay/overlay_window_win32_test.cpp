// The program's overlay window on the real Win32 runtime: the native window it becomes
// (class, title, styles, placement, hidden), what its web view was given, and Alt+F4
// ending the application with code 0 (in a child process, since the loop ends the process).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/page_scripts.hpp"
#include "appshell/plugins.hpp"
#include "appshell/testing/recorded_webview.hpp"
#include "appshell/win32.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "overlay/overlay_window.hpp"
#include "win32_test_support.hpp"

using namespace win32_test;

namespace {

// The set-up step returns an error carrying this text to stop `run`. The test then looks for the
// text in the error to tell that stop apart from any real failure.
constexpr char kEndOfSetUp[] = "end of the set-up checks";

// The program's application as far as the overlay needs it (its description and the link
// opener's script) on the real runtime, with `step` as the set-up step.
appshell::Result<appshell::App> overlay_app(appshell::SetupStep step) {
  // The builder runs on the real Win32 runtime, with the engine from runtime_drawing_nothing.
  appshell::Builder builder(runtime_drawing_nothing());
  // A failing plugin registration is returned as the result before any set-up step is registered.
  if (appshell::Status s = builder.plugin(appshell::opener_plugin({.link_click_script = true})); !s) return s.error();
  builder.setup(std::move(step));
  // The description comes from the embedded asset table. If it yields nothing, the result is an
  // error instead of a built application.
  auto context = quenloft::build_app_context(quenloft::embedded_asset_table());
  if (!context) return appshell::make_error("no application description");
  return std::move(builder).build(std::move(*context));
}

// Returns nullptr unless exactly one matching window is found, so a duplicate window fails the
// checks just as a missing one would.
HWND own_overlay() {
  auto found = own_windows(appshell::win32::kWebviewWindowClass, L"Shutdown");
  return found.size() == 1 ? found.front() : nullptr;
}

TEST(OverlayWindowWin32, TheNativeWindowAndItsWebview) {
  bool checked = false;
  auto app = overlay_app([&](appshell::App& shell) -> appshell::Status {
    quenloft::create_overlay_window(shell);
    HWND hwnd = own_overlay();
    EXPECT_NE(hwnd, nullptr) << "one window of the web-view class titled Shutdown";
    if (!hwnd) return appshell::make_error(kEndOfSetUp);

    // GetWindowLongPtrW returns a LONG_PTR, and the cast keeps the style bits as a DWORD for the
    // masks below.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
    EXPECT_NE(style & WS_POPUP, 0u);
    EXPECT_EQ(style & WS_CAPTION, 0u) << "neither title bar nor border";
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    EXPECT_NE(ex & WS_EX_TOPMOST, 0u);
    EXPECT_NE(ex & WS_EX_TOOLWINDOW, 0u) << "no taskbar button";
    EXPECT_NE(ex & WS_EX_LAYERED, 0u) << "translucent, as the engine that draws nothing makes it";
    EXPECT_EQ(ex & WS_EX_NOACTIVATE, 0u) << "the countdown must be able to give it the focus";
    EXPECT_EQ(ex & WS_EX_APPWINDOW, 0u);
    EXPECT_FALSE(IsWindowVisible(hwnd)) << "hidden at creation";
    EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);

    // The window rectangle gives the placement and the client rectangle gives the drawable size.
    // With no frame, both are expected to span 1920 x 1080 from 0, 0.
    RECT window{};
    RECT client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(client.right - client.left, 1920) << "covers the monitor";
    EXPECT_EQ(client.bottom - client.top, 1080);

    // This reads back what the runtime handed to this window's web view, or nothing if no record
    // exists for the handle.
    auto record = appshell::win32::testing::recorded_webview(hwnd);
    EXPECT_TRUE(record.has_value());
    if (record) {
      EXPECT_EQ(record->url, "http://appshell.localhost/overlay.html");
      namespace scripts = appshell::page_scripts;
      const std::vector<std::string> expected = {std::string(scripts::page_interface()),
                                                 std::string(scripts::autostart()), std::string(scripts::opener()),
                                                 std::string(scripts::link_click())};
      EXPECT_EQ(record->init_scripts, expected) << "the description's scripts in order, then the link opener's";
      // Nothing has been evaluated in the page yet, at creation time.
      EXPECT_TRUE(record->evaluated_scripts.empty());
    }
    EXPECT_EQ(quenloft::overlay_windows(shell).size(), 1u);
    checked = true;
    // Failing the set-up makes `run` return instead of ending this process.
    return appshell::make_error(kEndOfSetUp);
  });
  ASSERT_TRUE(app.ok()) << app.error().description;
  // `run` gets an empty event callback. The set-up's error makes `run` return that error instead
  // of entering the loop.
  appshell::Status result = app->run({});
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().description.find(kEndOfSetUp), std::string::npos) << result.error().description;
  EXPECT_TRUE(checked);
}

TEST(OverlayWindowWin32, AltF4DestroysItAndEndsTheApplicationWithZero) {
  // The child's exit code and printed lines are the only evidence, because the message loop ends
  // the child process itself.
  const ChildResult child = run_child(L"alt-f4");
  EXPECT_EQ(child.exit_code, 0u) << child.output;
  EXPECT_TRUE(child.has_line("overlay built")) << child.output;
  EXPECT_TRUE(child.has_line("exit event 0, overlay gone")) << child.output;
  // The absence of "after run" shows that `run` never returned: the exit ended the process from
  // inside the loop.
  EXPECT_FALSE(child.has_line("after run")) << child.output;
}

}  // namespace

// The child process of the test above: the overlay, closed the way Alt+F4 closes it.
TEST(ChildScenario, DISABLED_Run) {
  HWND overlay = nullptr;
  auto app = overlay_app([&](appshell::App& shell) -> appshell::Status {
    quenloft::create_overlay_window(shell);
    overlay = own_overlay();
    if (!overlay) return appshell::make_error("no overlay window");
    std::printf("overlay built\n");
    std::fflush(stdout);
    // Posting WM_SYSCOMMAND with SC_CLOSE is the request Alt+F4 produces. Because it is posted, it
    // is handled only once the message loop runs, after the set-up has returned.
    PostMessageW(overlay, WM_SYSCOMMAND, SC_CLOSE, 0);
    // Returning success lets `run` enter its loop, where the posted close gets handled.
    return {};
  });
  ASSERT_TRUE(app.ok()) << app.error().description;
  appshell::Status result = app->run([&](const appshell::App& shell, const appshell::RunEvent& e) {
    if (e.kind != appshell::RunEvent::Kind::Exit) return;
    // The window counts as gone only if both the native handle is invalid and the program's own
    // lookup comes back empty.
    const bool gone = !IsWindow(overlay) && quenloft::overlay_windows(shell).empty();
    // Each printf is flushed at once, so the parent receives the lines even though the process
    // ends inside the loop.
    std::printf("exit event %d, overlay %s\n", e.exit_code, gone ? "gone" : "still there");
    std::fflush(stdout);
  });
  // This line is reached only if `run` returns; the parent test expects it never to appear.
  std::printf("run returned: %s\nafter run\n", result ? "ok" : result.error().description.c_str());
  std::fflush(stdout);
}
