// Web-view windows and monitors of the Win32 runtime on the virtual display (one 1920 x 1080
// monitor at scale 1): styles, placement, showing and focus, the engine's record, closing
// through the system, and the end of the application with its last window.

#include <gtest/gtest.h>

#include "appshell/app.hpp"
#include "appshell/testing/recorded_webview.hpp"
#include "appshell/win32/error_text.hpp"
#include "logging_runtime.hpp"
#include "win32_test_support.hpp"

using namespace win32_test;
using namespace std::chrono_literals;

namespace {

// The program's overlay: borderless, translucent, topmost, no taskbar button, hidden, unfocused.
appshell::WindowSpec overlay_spec(std::string label) {
  // Every test starts from this spec and changes only the fields it checks. The title "Shutdown"
  // is how window_titled finds the overlay, and the two init scripts come back later from the web
  // view's record, in this order.
  appshell::WindowSpec spec;
  spec.label = std::move(label);
  spec.url = "http://appshell.localhost/overlay.html";
  spec.title = "Shutdown";
  spec.position = appshell::LogicalPosition{0, 0};
  spec.inner_size = appshell::LogicalSize{1920, 1080};
  spec.visible = false;
  spec.transparent = true;
  spec.decorations = false;
  spec.shadow = false;
  spec.resizable = false;
  spec.always_on_top = true;
  spec.skip_taskbar = true;
  spec.focused = false;
  spec.init_scripts = {"window.first = 1;", "window.second = 2;"};
  return spec;
}

// Gives the window only when exactly one of the program's own web-view windows has this title.
// None or several give nullptr, so each test gives its windows titles of their own.
HWND window_titled(const wchar_t* title) {
  auto found = own_windows(appshell::win32::kWebviewWindowClass, title);
  return found.size() == 1 ? found.front() : nullptr;
}

// The display's size and scale are fixed, so they are checked exactly. The work area is only
// bounded, because it can be smaller than the monitor.
TEST(Monitors, TheVirtualDisplayIsOnePrimaryMonitorAtScaleOne) {
  auto runtime = appshell::win32::make_runtime();
  auto all = runtime->available_monitors();
  ASSERT_TRUE(all.ok()) << all.error().description;
  ASSERT_EQ(all->size(), 1u);
  const appshell::Monitor& m = all->front();
  EXPECT_EQ(m.position, (appshell::PhysicalPosition{0, 0}));
  EXPECT_EQ(m.size, (appshell::PhysicalSize{1920, 1080}));
  EXPECT_DOUBLE_EQ(m.scale_factor, 1.0);
  EXPECT_FALSE(m.name.empty());
  EXPECT_LE(m.work_area.size.width, 1920u);
  EXPECT_GT(m.work_area.size.height, 0u);
  // The result holds an optional, so both the call's success and the presence of a monitor are
  // checked before dereferencing. It is compared with the single listed monitor by name and size.
  auto primary = runtime->primary_monitor();
  ASSERT_TRUE(primary.ok());
  ASSERT_TRUE(primary->has_value());
  EXPECT_EQ((*primary)->name, m.name);
  EXPECT_EQ((*primary)->size, m.size);
}

TEST(Windows, StylesFollowTheSpec) {
  // Each case names the spec flags and, through them, the style bits the window must carry.
  struct Case {
    const char* what;
    bool decorations, resizable, always_on_top, skip_taskbar, transparent;
  };
  auto runtime = runtime_drawing_nothing();
  RecordingEvents events;
  run_inside_loop(*runtime, events, [&] {
    for (const Case& c :
         {Case{"overlay", false, false, true, true, true}, Case{"plain decorated", true, true, false, false, false},
          Case{"fixed decorated", true, false, false, false, false}}) {
      SCOPED_TRACE(c.what);
      // Each case starts from the overlay spec and takes its name as its title, so window_titled
      // finds exactly this case's window.
      appshell::WindowSpec spec = overlay_spec(c.what);
      spec.title = c.what;
      spec.decorations = c.decorations;
      spec.resizable = c.resizable;
      spec.always_on_top = c.always_on_top;
      spec.skip_taskbar = c.skip_taskbar;
      spec.transparent = c.transparent;
      auto window = runtime->create_window(spec);
      ASSERT_TRUE(window.ok()) << window.error().description;
      const std::wstring title(spec.title.begin(), spec.title.end());
      HWND hwnd = window_titled(title.c_str());
      ASSERT_NE(hwnd, nullptr);
      const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
      const auto ex = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
      // No decorations means a popup without a caption. A thick frame needs both decorations and
      // resizable, so "fixed decorated" has a caption but no thick frame.
      EXPECT_EQ((style & WS_POPUP) != 0, !c.decorations);
      EXPECT_EQ((style & WS_CAPTION) == WS_CAPTION, c.decorations);
      EXPECT_EQ((style & WS_THICKFRAME) != 0, c.decorations && c.resizable);
      EXPECT_EQ((ex & WS_EX_TOPMOST) != 0, c.always_on_top);
      EXPECT_EQ((ex & WS_EX_TOOLWINDOW) != 0, c.skip_taskbar);
      EXPECT_EQ((ex & WS_EX_LAYERED) != 0, c.transparent)
          << "the engine that draws nothing makes a translucent window layered";
      EXPECT_EQ(ex & WS_EX_NOACTIVATE, 0u) << "must stay activatable";
      EXPECT_FALSE(IsWindowVisible(hwnd)) << "hidden at creation";
      EXPECT_EQ(GetParent(hwnd), nullptr);
      EXPECT_EQ(GetWindow(hwnd, GW_OWNER), nullptr);
      EXPECT_FALSE(IsZoomed(hwnd));
    }
  });
}

// At scale 1 a logical pixel is a physical one, so the overlay at 0,0 with 1920 x 1080 lands
// exactly on the monitor.
TEST(Windows, PlacementIsTheLogicalGeometryInPhysicalPixels) {
  auto runtime = runtime_drawing_nothing();
  RecordingEvents events;
  run_inside_loop(*runtime, events, [&] {
    auto overlay = runtime->create_window(overlay_spec("overlay-main"));
    ASSERT_TRUE(overlay.ok());
    HWND hwnd = window_titled(L"Shutdown");
    RECT r{};
    GetWindowRect(hwnd, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1920) << "a popup covers the monitor exactly";
    EXPECT_EQ(r.bottom, 1080);

    // The position places the outer window's corner, while inner_size sets the client area. The
    // outer rectangle of this decorated window is therefore larger than 640 x 480, and only its
    // left and top are checked.
    appshell::WindowSpec framed = overlay_spec("framed");
    framed.title = "framed";
    framed.decorations = true;
    framed.position = appshell::LogicalPosition{100, 50};
    framed.inner_size = appshell::LogicalSize{640, 480};
    auto window = runtime->create_window(framed);
    ASSERT_TRUE(window.ok());
    HWND f = window_titled(L"framed");
    RECT client{};
    GetClientRect(f, &client);
    EXPECT_EQ(client.right - client.left, 640) << "inner size is the client size";
    EXPECT_EQ(client.bottom - client.top, 480);
    GetWindowRect(f, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
  });
}

TEST(Windows, ShowHideFocusAndTheWebviewRecord) {
  auto runtime = runtime_drawing_nothing();
  RecordingEvents events;
  run_inside_loop(*runtime, events, [&] {
    auto created = runtime->create_window(overlay_spec("overlay-main"));
    ASSERT_TRUE(created.ok());
    appshell::NativeWindow& window = *created.value();
    HWND hwnd = window_titled(L"Shutdown");

    // The pump lets the system handle the show before visibility and activation are read.
    ASSERT_TRUE(window.show().ok());
    pump_for(100ms);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // overlay_spec sets focused to false, so show must not activate the window.
    EXPECT_NE(GetActiveWindow(), hwnd) << "shown without focus when not focused";
    ASSERT_TRUE(window.set_focus().ok());
    pump_for(100ms);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd) << "takes the keyboard focus";
    ASSERT_TRUE(window.hide().ok());
    EXPECT_FALSE(IsWindowVisible(hwnd));

    // Script evaluation works on a hidden window, and each evaluated script is kept in the record
    // in the order it was sent.
    ASSERT_TRUE(window.eval("countdown(60)").ok());
    auto record = appshell::win32::testing::recorded_webview(hwnd);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->url, "http://appshell.localhost/overlay.html");
    EXPECT_EQ(record->init_scripts, (std::vector<std::string>{"window.first = 1;", "window.second = 2;"}));
    EXPECT_EQ(record->evaluated_scripts, (std::vector<std::string>{"countdown(60)"}));
    // The runtime's message window carries no web view, so it has no record.
    EXPECT_FALSE(appshell::win32::testing::recorded_webview(own_message_window()).has_value());

    // Visible and focused from the start.
    appshell::WindowSpec eager = overlay_spec("eager");
    // The "eager" title keeps this second window apart from the hidden overlay, which is still
    // alive.
    eager.title = "eager";
    eager.visible = true;
    eager.focused = true;
    auto second = runtime->create_window(eager);
    ASSERT_TRUE(second.ok());
    pump_for(100ms);
    HWND e = window_titled(L"eager");
    EXPECT_TRUE(IsWindowVisible(e));
    EXPECT_EQ(GetActiveWindow(), e);
  });
}

// Three cases: a posted system close command, a posted WM_CLOSE, and the window's own close(). A
// message of 0 selects close().
TEST(Windows, ClosingThroughTheSystemDestroysAndReportsOnce) {
  auto runtime = runtime_drawing_nothing();
  RecordingEvents events;
  run_inside_loop(*runtime, events, [&] {
    struct Case {
      const char* label;
      UINT message;
      WPARAM wp;
    };
    // The handles outlive their HWNDs, so show() can be called on a window the system has already
    // destroyed.
    std::vector<std::unique_ptr<appshell::NativeWindow>> keep;
    for (const Case& c :
         {Case{"alt-f4", WM_SYSCOMMAND, SC_CLOSE}, Case{"wm-close", WM_CLOSE, 0}, Case{"close", 0, 0}}) {
      SCOPED_TRACE(c.label);
      appshell::WindowSpec spec = overlay_spec(c.label);
      spec.title = c.label;
      auto window = runtime->create_window(spec);
      ASSERT_TRUE(window.ok());
      const std::wstring title(spec.title.begin(), spec.title.end());
      HWND hwnd = window_titled(title.c_str());
      if (c.message) {
        PostMessageW(hwnd, c.message, c.wp, 0);
      } else {
        ASSERT_TRUE(window.value()->close().ok());
      }
      keep.push_back(std::move(window.value()));
      // Destruction comes through the message loop, so the test pumps until the HWND is gone. Only
      // then is the window's label the latest destroyed event.
      ASSERT_TRUE(pump_until([&] { return !IsWindow(hwnd); }));
      EXPECT_EQ(events.destroyed.back(), c.label);
      EXPECT_FALSE(keep.back()->show().ok()) << "a gone window says so";
    }
    // One destroyed event for each of the three cases, none twice.
    EXPECT_EQ(events.destroyed.size(), 3u);
    // Dropping a window that is still there destroys it without a report.
    auto dropped = runtime->create_window(overlay_spec("dropped"));
    ASSERT_TRUE(dropped.ok());
    // Resetting the handle destroys the window at once. Its default title "Shutdown" then finds
    // nothing, and no fourth event is reported.
    dropped.value().reset();
    EXPECT_EQ(window_titled(L"Shutdown"), nullptr);
    EXPECT_EQ(events.destroyed.size(), 3u);
  });
}

// The system web view's engine with no WebView2Loader.dll beside this test: the window's
// real load of it fails, and the error the shell returns keeps the system's code.
TEST(Windows, AWindowWhoseEngineCannotBeLoadedReturnsTheSystemsCode) {
  // GetModuleFileNameW returns the number of characters written, which trims the buffer. The part
  // up to the last backslash is the executable's folder.
  std::wstring beside(MAX_PATH, L'\0');
  beside.resize(GetModuleFileNameW(nullptr, beside.data(), MAX_PATH));
  beside = beside.substr(0, beside.find_last_of(L'\\') + 1) + L"WebView2Loader.dll";
  // This is a precondition: with a loader beside the test, the load would not fail.
  ASSERT_EQ(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES) << "this test runs without a loader";

  auto runtime = appshell::win32::make_runtime({.missing_runtime_dialog = nullptr});
  RecordingEvents events;
  run_inside_loop(*runtime, events, [&] {
    auto window = runtime->create_window(overlay_spec("overlay-main"));
    ASSERT_FALSE(window.ok());
    const appshell::Error& error = window.error();
    // The expected error keeps the system's Win32 code ERROR_MOD_NOT_FOUND. Its description holds
    // that code's number, 126, followed by the system's own message for it.
    EXPECT_EQ(error.kind, appshell::ErrorKind::NotFound) << error.description;
    EXPECT_EQ(error.code.kind, appshell::SystemCodeKind::Win32);
    EXPECT_EQ(error.code.value, std::uint32_t{ERROR_MOD_NOT_FOUND});
    EXPECT_NE(
        error.description.find("failed (error 126): " + appshell::win32::system_error_message(ERROR_MOD_NOT_FOUND)),
        std::string::npos)
        << error.description;
    EXPECT_EQ(window_titled(L"Shutdown"), nullptr) << "no window is left behind";
  });
}

// Runs ChildScenario in a child process. Exit code 0, the exit event with 0 and the tray's removal
// must all appear. "after run" must not, because the process ends inside run.
TEST(Windows, ClosingTheLastWindowEndsTheApplicationWithCodeZero) {
  const ChildResult child = run_child(L"close-last-window");
  EXPECT_EQ(child.exit_code, 0u) << child.output;
  EXPECT_TRUE(child.has_line("window built")) << child.output;
  EXPECT_TRUE(child.has_line("run callback exit event 0")) << child.output;
  EXPECT_TRUE(child.has_line("remove_tray main")) << child.output;
  EXPECT_FALSE(child.has_line("after run")) << child.output;
}

}  // namespace

// A child process of the test above: the overlay through the core, closed with Alt+F4.
TEST(ChildScenario, DISABLED_Run) {
  // Setup builds the tray icon before the window, so the parent can see the tray removed when the
  // application ends.
  appshell::Builder builder(std::make_unique<LoggingRuntime>());
  builder.setup([](appshell::App& app) -> appshell::Status {
    if (auto tray = appshell::TrayIconBuilder().build(app); !tray) return tray.error();
    auto window = appshell::WebviewWindowBuilder(app, "overlay-main", "overlay.html")
                      .title("Shutdown")
                      .decorations(false)
                      .visible(true)
                      .always_on_top(true)
                      .skip_taskbar(true)
                      .transparent(true)
                      .build();
    if (!window) return window.error();
    say("window built");
    // The builder's title is "Shutdown", so the shared lookup finds this window.
    HWND hwnd = window_titled(L"Shutdown");
    if (!hwnd) return appshell::make_error("window not found");
    // The close is posted, not sent, so it is handled by the loop after setup returns. Closing the
    // only window then ends the application.
    PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return {};
  });
  auto app = std::move(builder).build(appshell::AppContext{});
  ASSERT_TRUE(app.ok());
  appshell::Status result = app->run([](const appshell::App&, const appshell::RunEvent& e) {
    if (e.kind == appshell::RunEvent::Kind::Exit) say("run callback exit event " + std::to_string(e.exit_code));
  });
  // This line and the next are reached only if run returns, and the parent expects "after run"
  // never to be written.
  say("run returned: " + (result ? std::string("ok") : result.error().description));
  say("after run");
}
