// The overlay window of the assembled program on the mock runtime: which monitor it covers
// and with what logical geometry, its window settings and page scripts, and how it is found
// again (or not) by its label.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appshell/mock.hpp"
#include "appshell/page_scripts.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "lib/run_app.hpp"
#include "overlay/overlay_window.hpp"
#include "program_harness.hpp"
#include "support/test_identifier.hpp"

namespace quenloft {
namespace {

using appshell::LogicalPosition;
using appshell::LogicalSize;
using appshell::MockRuntime;
using testing::monitor;

// Nothing here calls a command, but the real power actions must never be within reach.
class InertBodies final : public CommandBodies {
 public:
  // Both power bodies return a default-constructed CommandResult and the two void bodies do
  // nothing, so a command reaching them starts no process and changes nothing.
  CommandResult run_power_action(CountdownAction) const override { return {}; }
  CommandResult start_hibernate() const override { return {}; }
  void close_all_open_windows(std::optional<std::uint32_t>) const override {}
  void free_up_space() const override {}
};

// A function-local static, so every StartedProgram gets the same object; startup.command_bodies
// keeps only its address, and the static outlives each program.
const CommandBodies& inert_bodies() {
  static const InertBodies bodies;
  return bodies;
}

// The real start-up (description, plugins, set-up step) on a mock runtime whose monitors
// `arrange` sets before the set-up step looks at them.
struct StartedProgram {
  // The whole start-up runs inside the constructor. Afterwards `failure` holds run_app's fatal
  // report, if it gave one, and `app` holds the built application through keep_app.
  explicit StartedProgram(const std::function<void(MockRuntime&)>& arrange) {
    Startup startup = Startup::real();
    // An identifier of the test's own, so its instance window meets no other test's.
    startup.build_description = [](appshell::AssetTable assets) {
      auto context = build_app_context(assets);
      if (context) context->settings.identifier = testing::fresh_test_identifier();
      return context;
    };
    // This lambda captures by reference and is called from run_app during this constructor, so
    // `arrange` and `mock` are still alive. It keeps the raw pointer before ownership of the
    // runtime moves away. It also arranges the monitors before the set-up step reads them.
    startup.make_runtime = [&] {
      auto runtime = std::make_unique<MockRuntime>();
      mock = runtime.get();
      arrange(*mock);
      return runtime;
    };
    startup.command_bodies = &inert_bodies();
    // The application is kept here. Because it owns the mock runtime, `mock` stays valid exactly
    // as long as `app` holds a value.
    startup.keep_app = &app;
    failure = run_app(startup);
  }

  // The window is looked up by label on each call, so it gives nullptr when no window with that
  // label was made.
  const MockRuntime::Window* overlay() const { return mock->window(kOverlayLabel); }

  std::optional<appshell::App> app;  // owns the mock runtime
  MockRuntime* mock = nullptr;
  std::optional<FatalStartup> failure;
};

// The primary monitor and the only listed one are the same 1920 x 1080 monitor at scale 1.0, so
// logical and physical units coincide.
void one_full_hd_monitor(MockRuntime& mock) {
  mock.set_monitors(monitor(0, 0, 1920, 1080, 1.0), {monitor(0, 0, 1920, 1080, 1.0)});
}

struct Geometry {
  LogicalPosition position;
  LogicalSize size;
  appshell::Monitor covered;  // the monitor the window must cover exactly
};

struct MonitorCase {
  const char* name;
  std::function<void(MockRuntime&)> arrange;
  std::optional<Geometry> expected;  // nullopt: no window
};

TEST(OverlayWindow, MonitorChoiceAndGeometry) {
  // Three monitors with different scale factors: `left` lies at negative x, `wide` at the origin
  // and `right` to the right of `wide`.
  const auto left = monitor(-1920, 0, 1920, 1080, 1.0);
  const auto wide = monitor(0, 0, 2560, 1440, 1.5);
  const auto right = monitor(2560, 0, 1920, 1200, 1.25);

  // Each row arranges the monitors and gives the expected logical geometry. For example, `wide` at
  // 2560 x 1440 and 1.5 gives 1706.67 x 960 logical units, kept unrounded.
  const std::vector<MonitorCase> table = {
      {"2560 x 1440 at 1.5 gives unrounded logical units", [&](MockRuntime& m) { m.set_monitors(wide, {wide}); },
       Geometry{{0.0, 0.0}, {2560.0 / 1.5, 1440.0 / 1.5}, wide}},
      {"the primary monitor wins over the first of the list",
       [&](MockRuntime& m) {
         m.set_monitors(wide, {left, wide});
       },
       Geometry{{0.0, 0.0}, {2560.0 / 1.5, 1440.0 / 1.5}, wide}},
      {"no primary: the first of the list, left of the main one",
       [&](MockRuntime& m) {
         m.set_monitors(std::nullopt, {left, wide});
       },
       Geometry{{-1920.0, 0.0}, {1920.0, 1080.0}, left}},
      {"a failing primary query: the first of the list, its position scaled too",
       [&](MockRuntime& m) {
         // `wide` is still the primary here, but its query fails, so `right` is taken as the first
         // of the list. Its x of 2560 becomes 2048 logical units (2560 / 1.25), and its size
         // becomes 1536 x 960.
         m.set_monitors(wide, {right, wide});
         m.fail_primary_monitor_query(true);
       },
       Geometry{{2560.0 / 1.25, 0.0}, {1920.0 / 1.25, 1200.0 / 1.25}, right}},
      {"no primary and an empty list", [](MockRuntime& m) { m.set_monitors(std::nullopt, {}); }, std::nullopt},
      {"no primary and a failing list query",
       [&](MockRuntime& m) {
         m.set_monitors(std::nullopt, {wide});
         m.fail_monitor_list_query(true);
       },
       std::nullopt},
      {"both queries failing",
       [&](MockRuntime& m) {
         m.set_monitors(wide, {wide});
         m.fail_primary_monitor_query(true);
         m.fail_monitor_list_query(true);
       },
       std::nullopt},
  };

  // Each row starts a fresh program, because the monitor is chosen only during start-up.
  for (const MonitorCase& row : table) {
    SCOPED_TRACE(row.name);
    StartedProgram p(row.arrange);
    // The streamed message is built only when the assertion fails, so `failure` is dereferenced
    // only when it holds a report.
    ASSERT_FALSE(p.failure) << p.failure->report;

    if (row.expected) {
      ASSERT_NE(p.overlay(), nullptr);
      const appshell::WindowSpec& spec = p.overlay()->spec;
      ASSERT_TRUE(spec.position && spec.inner_size);
      EXPECT_EQ(*spec.position, row.expected->position);
      EXPECT_EQ(*spec.inner_size, row.expected->size);
      // Scaled back with the same factor, the window lands on the monitor's pixels.
      const appshell::Monitor& m = row.expected->covered;
      // lround absorbs floating error in the round trip. For example, 1706.67 * 1.5 gives 2560,
      // and 2048 * 1.25 gives 2560 again.
      EXPECT_EQ(std::lround(spec.position->x * m.scale_factor), m.position.x);
      EXPECT_EQ(std::lround(spec.position->y * m.scale_factor), m.position.y);
      EXPECT_EQ(std::lround(spec.inner_size->width * m.scale_factor), std::lround(m.size.width));
      EXPECT_EQ(std::lround(spec.inner_size->height * m.scale_factor), std::lround(m.size.height));
    } else {
      // With no usable monitor the program creates no window at all, yet its start-up still
      // succeeds, as the assertion above requires.
      EXPECT_TRUE(p.mock->windows().empty());
      EXPECT_TRUE(overlay_windows(*p.app).empty());
    }

    // Whatever the monitors, the tray works: a click is taken and the program keeps running.
    const auto* tray = p.mock->tray("main");
    ASSERT_NE(tray, nullptr);
    EXPECT_FALSE(tray->removed);
    if (row.expected) {
      // Hiding the window first means the visibility check after the click can only pass if the
      // click showed it again.
      ASSERT_TRUE(p.app->get_webview_window(kOverlayLabel)->hide());
    }
    p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
    EXPECT_TRUE(p.mock->running());
    if (row.expected) {
      EXPECT_TRUE(p.overlay()->visible) << "the click started a countdown on the window";
    }
  }
}

TEST(OverlayWindow, WindowSettingsPageScriptsAndServedPage) {
  StartedProgram p(one_full_hd_monitor);
  ASSERT_FALSE(p.failure) << p.failure->report;
  ASSERT_NE(p.overlay(), nullptr);
  const appshell::WindowSpec& spec = p.overlay()->spec;

  EXPECT_EQ(spec.label, "overlay-main");
  EXPECT_EQ(spec.url, MockRuntime::kOrigin + "/overlay.html");
  EXPECT_EQ(spec.title, "Shutdown");
  // The window spec is checked field by field against the fixed settings the overlay must be
  // created with.
  EXPECT_FALSE(spec.visible) << "created hidden (the set-up's countdown shows it afterwards)";
  EXPECT_TRUE(spec.transparent);
  EXPECT_FALSE(spec.decorations);
  EXPECT_FALSE(spec.shadow);
  EXPECT_FALSE(spec.resizable);
  EXPECT_TRUE(spec.always_on_top);
  EXPECT_TRUE(spec.skip_taskbar);
  EXPECT_FALSE(spec.focused);

  namespace scripts = appshell::page_scripts;
  // ElementsAre checks both the set and the order of the four init scripts.
  EXPECT_THAT(spec.init_scripts, ::testing::ElementsAre(scripts::page_interface(), scripts::autostart(),
                                                        scripts::opener(), scripts::link_click()))
      << "the description's scripts in their order, then the link opener's";

  // Only one navigation is expected, and it goes to the spec's own URL.
  EXPECT_THAT(p.overlay()->navigations, ::testing::ElementsAre(spec.url));
  ASSERT_TRUE(p.overlay()->page) << "the asset protocol served the page";
  EXPECT_EQ(p.overlay()->page->key, "/overlay.html");
  EXPECT_EQ(p.overlay()->page->content_type, "text/html");
  const std::string body(p.overlay()->page->body.begin(), p.overlay()->page->body.end());
  EXPECT_THAT(body, ::testing::HasSubstr("overlay.js")) << "the decoded page, not its compressed bytes";
}

// A second call to create_overlay_window must find the existing window by label and leave it
// untouched.
TEST(OverlayWindow, ASecondCreationLeavesTheWindowAsItIs) {
  StartedProgram p(one_full_hd_monitor);
  ASSERT_FALSE(p.failure) << p.failure->report;
  // The window is hidden so that a second creation showing it would be detected.
  ASSERT_TRUE(p.app->get_webview_window(kOverlayLabel)->hide());
  const MockRuntime::Window before = *p.overlay();

  // The monitors are changed so that a rebuilt window would get a different position and size from
  // the first one.
  p.mock->set_monitors(monitor(0, 0, 2560, 1440, 1.5), {monitor(0, 0, 2560, 1440, 1.5)});
  create_overlay_window(*p.app);

  const MockRuntime::Window& after = *p.overlay();
  EXPECT_EQ(after.spec.position, before.spec.position) << "not moved";
  EXPECT_EQ(after.spec.inner_size, before.spec.inner_size) << "not resized";
  EXPECT_FALSE(after.visible) << "not shown";
  EXPECT_EQ(after.navigations, before.navigations) << "not rebuilt";
  EXPECT_EQ(after.evaluated, before.evaluated);
  // A second window would show up here as a size of 2.
  EXPECT_EQ(p.mock->windows().size(), 1u);
}

TEST(OverlayWindow, TheLookupFindsTheWindowUntilTheSystemClosesIt) {
  StartedProgram p(one_full_hd_monitor);
  ASSERT_FALSE(p.failure) << p.failure->report;
  const auto found = overlay_windows(*p.app);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found.front().label(), kOverlayLabel);

  // The mock runs the system's close path on the window, not a close requested by the program.
  p.mock->system_close(kOverlayLabel);
  EXPECT_TRUE(p.overlay()->destroyed);
  EXPECT_TRUE(overlay_windows(*p.app).empty());
  // Closing the last window ends the application, and the exit code of 0 is checked through the
  // mock.
  EXPECT_EQ(p.mock->exit_code(), 0) << "it was the only window";
}

}  // namespace
}  // namespace quenloft
