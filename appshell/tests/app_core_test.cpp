// The application core on the mock runtime: build order, state, set-up, run events, exit.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "appshell/app.hpp"
#include "appshell/mock.hpp"

namespace appshell {
namespace {

using ::testing::ElementsAre;

// mock is declared before builder on purpose. builder's initializer calls make(), which sets mock;
// declared after builder, mock would be reset to nullptr by its own initializer. The pointer is
// valid only while the runtime's owner (the builder, then the App) lives.
struct Fixture {
  MockRuntime* mock = nullptr;
  Builder builder;
  Fixture() : builder(make()) {}
  std::unique_ptr<Runtime> make() {
    auto rt = std::make_unique<MockRuntime>();
    mock = rt.get();
    return rt;
  }
};

struct Counter {
  int value = 0;
};

TEST(AppCore, PluginsSetUpOnceInRegistrationOrderDuringTheBuild) {
  Fixture f;
  std::vector<std::string> log;
  for (const char* name : {"first", "second", "third"}) {
    ASSERT_TRUE(f.builder.plugin(Plugin{name,
                                        [&log, name](App&) {
                                          log.emplace_back(name);
                                          return Status{};
                                        },
                                        {},
                                        {},
                                        {}}));
  }
  f.builder.setup([&](App&) {
    log.emplace_back("setup step");
    return Status{};
  });
  // build runs the plugin set-ups in registration order. It does not run the setup step, which
  // waits for the ready event that run delivers.
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  EXPECT_THAT(log, ElementsAre("first", "second", "third"));
  ASSERT_TRUE(app->run({}));
  EXPECT_THAT(log, ElementsAre("first", "second", "third", "setup step"));
}

TEST(AppCore, ReservedAndRepeatedPluginNamesAreRefused) {
  Fixture f;
  EXPECT_FALSE(f.builder.plugin(Plugin{"event", {}, {}, {}, {}}));
  EXPECT_FALSE(f.builder.plugin(Plugin{"", {}, {}, {}, {}}));
  EXPECT_TRUE(f.builder.plugin(Plugin{"opener", {}, {}, {}, {}}));
  // The first "opener" was accepted, so this one is a duplicate; an empty name and "event" are
  // refused outright.
  EXPECT_FALSE(f.builder.plugin(Plugin{"opener", {}, {}, {}, {}}));
}

TEST(AppCore, ASecondValueOfOneTypeIsRefusedAndTheFirstStays) {
  Fixture f;
  ASSERT_TRUE(f.builder.manage<Counter>(Counter{1}));
  // The failed second manage leaves Counter{1} in place, which the app reads after the build.
  Status again = f.builder.manage<Counter>(Counter{2});
  ASSERT_FALSE(again);
  EXPECT_THAT(again.error().description, ::testing::HasSubstr("already managed"));
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  ASSERT_NE(app->state<Counter>(), nullptr);
  EXPECT_EQ(app->state<Counter>()->value, 1);
  // State is found by type alone; a type that was never managed gives null, not an error.
  EXPECT_EQ(app->state<int>(), nullptr);
}

TEST(AppCore, AFailingPluginSetUpFailsTheBuild) {
  Fixture f;
  bool later_ran = false;
  // A failed system call, as a plugin's set-up reports one: what the build says keeps its code.
  const Error failure{"no luck", ErrorKind::System, SystemCode{SystemCodeKind::Win32, 5}};
  // The failing plugin's error comes back from build with its kind and system code intact. "later"
  // never runs, because the build stops at the first failure.
  ASSERT_TRUE(f.builder.plugin(Plugin{"broken", [&](App&) { return Status(failure); }, {}, {}, {}}));
  ASSERT_TRUE(f.builder.plugin(Plugin{"later",
                                      [&](App&) {
                                        later_ran = true;
                                        return Status{};
                                      },
                                      {},
                                      {},
                                      {}}));
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_FALSE(app);
  EXPECT_THAT(app.error().description, ::testing::HasSubstr("no luck"));
  EXPECT_EQ(app.error().kind, ErrorKind::System);
  EXPECT_EQ(app.error().code.kind, SystemCodeKind::Win32);
  EXPECT_EQ(app.error().code.value, 5u);
  EXPECT_FALSE(later_ran);
}

TEST(AppCore, TheSetUpStepRunsExactlyOnceOnReady) {
  Fixture f;
  int runs = 0;
  f.builder.setup([&](App&) {
    ++runs;
    return Status{};
  });
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  EXPECT_EQ(runs, 0);  // nothing of the program's runs between the build and the ready event
  ASSERT_TRUE(app->run({}));
  // On the mock, a second run delivers on_ready again; the setup step must still have run only
  // once.
  ASSERT_TRUE(app->run({}));  // a second ready must not run it again
  EXPECT_EQ(runs, 1);
}

TEST(AppCore, AFailingSetUpStepIsReturnedFromRunWithTheShellsReport) {
  Fixture f;
  f.builder.setup([](App&) {
    return Status(
        Error{"tray icon could not be made", ErrorKind::System, SystemCode{SystemCodeKind::Hresult, 0x80004005}});
  });
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  Status s = app->run({});
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().description,
            "Failed to setup app: error encountered during setup hook: tray icon could not be made");
  EXPECT_EQ(s.error().kind, ErrorKind::System);
  EXPECT_EQ(s.error().code.kind, SystemCodeKind::Hresult);
  EXPECT_EQ(s.error().code.value, 0x80004005u);
  EXPECT_FALSE(f.mock->exit_code());  // no exit event, no clean-up: the caller ends the process
}

TEST(AppCore, ExitRunsPluginHooksThenTheCallbackThenTheCleanUpThenEndsWithTheCode) {
  Fixture f;
  std::vector<std::string> log;
  // Makes a per-plugin exit hook that logs its name with the exit code, so the log shows the order
  // of the hooks and the code each one saw.
  auto hook = [&](const char* name) {
    return [&log, name](const App&, const RunEvent& e) {
      if (e.kind == RunEvent::Kind::Exit) log.push_back(std::string(name) + " " + std::to_string(e.exit_code));
    };
  };
  ASSERT_TRUE(f.builder.plugin(Plugin{"one", {}, hook("one"), {}, {}}));
  ASSERT_TRUE(f.builder.plugin(Plugin{"two", {}, hook("two"), {}, {}}));
  f.builder.setup([&](App& app) {
    // The tray's id is not given, so "main" is the id the builder gives it; the callback and the
    // checks below look it up by that id.
    auto tray = TrayIconBuilder().tooltip("t").build(app);
    return tray ? Status{} : Status(tray.error());
  });
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->run([&](const App& a, const RunEvent& e) {
    if (e.kind == RunEvent::Kind::Exit) {
      // The callback logs whether the tray still exists, which shows that the clean-up that
      // removes it runs after the callback.
      log.push_back("callback, tray still there: " + std::to_string(!f.mock->tray("main")->removed));
    }
    (void)a;
  }));
  // exit(3) runs the plugin hooks in registration order, then the run callback, then the clean-up,
  // and the mock records 3.
  app->exit(3);
  EXPECT_THAT(log, ElementsAre("one 3", "two 3", "callback, tray still there: 1"));
  EXPECT_TRUE(f.mock->tray("main")->removed);
  EXPECT_EQ(f.mock->exit_code(), 3);
}

TEST(AppCore, TheLastWindowClosedThroughTheSystemEndsTheAppWithZero) {
  Fixture f;
  f.builder.setup([](App& app) {
    auto w = WebviewWindowBuilder(app, "only", "page.html").build();
    return w ? Status{} : Status(w.error());
  });
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->run({}));
  ASSERT_TRUE(app->get_webview_window("only"));
  // system_close destroys the window directly and drains posted work; with no window left, the app
  // ends with 0.
  f.mock->system_close("only");
  EXPECT_FALSE(app->get_webview_window("only"));
  EXPECT_EQ(f.mock->exit_code(), 0);
}

TEST(AppCore, APluginSetUpManagesStateThatLaterPluginsAndTheAppSee) {
  Fixture f;
  ASSERT_TRUE(f.builder.manage<Counter>(Counter{1}));
  std::optional<Status> second_counter;
  std::optional<Status> own_again;
  int seen_by_later = 0;
  ASSERT_TRUE(f.builder.plugin(Plugin{"keeper",
                                      [&](App& app) {
                                        // At set-up time, managing a type the builder already
                                        // holds fails and keeps the builder's value 1.
                                        second_counter = app.manage<Counter>(Counter{2});  // the builder's value stays
                                        if (Status s = app.manage<std::string>("kept"); !s) return s;
                                        // A type this plugin has just managed is refused as a
                                        // duplicate too, with the same "already managed" report.
                                        own_again = app.manage<std::string>("again");
                                        return Status{};
                                      },
                                      {},
                                      {},
                                      {}}));
  ASSERT_TRUE(f.builder.plugin(Plugin{"reader",
                                      [&](App& app) {
                                        // 1 if the earlier plugin's string is visible, -1 if not;
                                        // 0 would mean the reader never ran.
                                        seen_by_later = app.state<std::string>() ? 1 : -1;
                                        return Status{};
                                      },
                                      {},
                                      {},
                                      {}}));
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  ASSERT_TRUE(second_counter && own_again);
  EXPECT_FALSE(*second_counter);
  EXPECT_FALSE(*own_again);
  EXPECT_THAT(own_again->error().description, ::testing::HasSubstr("already managed"));
  EXPECT_EQ(seen_by_later, 1);
  EXPECT_EQ(app->state<Counter>()->value, 1);
  ASSERT_NE(app->state<std::string>(), nullptr);
  EXPECT_EQ(*app->state<std::string>(), "kept");
}

TEST(AppCore, ASetUpThatEndsTheProcessStopsTheBuildThere) {
  Fixture f;
  bool later_ran = false;
  bool step_ran = false;
  // The copy keeps the application, and with it the mock, alive after the throw, so f.mock can
  // still be read.
  std::optional<App> kept;  // the build lets go of the application as it unwinds, and with it the mock
  ASSERT_TRUE(f.builder.plugin(Plugin{"ender",
                                      [&](App& app) -> Status {
                                        kept = app;
                                        app.cleanup_before_exit();
                                        // end_process is [[noreturn]] and throws ProcessEnd on the
                                        // mock, so the lambda needs no return.
                                        app.end_process(0);
                                      },
                                      {},
                                      {},
                                      {}}));
  ASSERT_TRUE(f.builder.plugin(Plugin{"later",
                                      [&](App&) {
                                        later_ran = true;
                                        return Status{};
                                      },
                                      {},
                                      {},
                                      {}}));
  f.builder.setup([&](App&) {
    step_ran = true;
    return Status{};
  });
  // The throw passes out of build, so neither the later plugin nor the setup step runs.
  EXPECT_THROW((void)std::move(f.builder).build(AppContext{}), MockRuntime::ProcessEnd) << "the build never returns";
  EXPECT_FALSE(later_ran);
  EXPECT_FALSE(step_ran);
  EXPECT_EQ(f.mock->exit_code(), 0);
}

// Callers tell failures apart by their kind, never by their wording.
TEST(AppCore, ErrorsSayWhatKindOfFailureTheyAre) {
  Fixture f;
  // "event" is refused as invalid input, while a repeated name or a repeated state type is
  // reported as already existing.
  EXPECT_EQ(f.builder.plugin(Plugin{"event", {}, {}, {}, {}}).error().kind, ErrorKind::InvalidInput);
  ASSERT_TRUE(f.builder.plugin(Plugin{"opener", {}, {}, {}, {}}));
  EXPECT_EQ(f.builder.plugin(Plugin{"opener", {}, {}, {}, {}}).error().kind, ErrorKind::AlreadyExists);
  ASSERT_TRUE(f.builder.manage<Counter>(Counter{1}));
  EXPECT_EQ(f.builder.manage<Counter>(Counter{2}).error().kind, ErrorKind::AlreadyExists);

  // A plugin's failure keeps its kind through the build's report.
  ASSERT_TRUE(f.builder.plugin(
      Plugin{"broken", [](App&) { return Status(make_error(ErrorKind::System, "no luck")); }, {}, {}, {}}));
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_FALSE(app);
  EXPECT_EQ(app.error().kind, ErrorKind::System);
}

// The process ends with the code the set-up gave.
TEST(AppCore, ABuildEndedByAPluginEndsWithItsCode) {
  Fixture f;
  // Only the ProcessEnd exception carries the code back to the test; build itself never returns.
  ASSERT_TRUE(f.builder.plugin(Plugin{"ender", [&](App& app) -> Status { app.end_process(7); }, {}, {}, {}}));
  std::optional<int> ended_with;
  try {
    (void)std::move(f.builder).build(AppContext{});
  } catch (const MockRuntime::ProcessEnd& end) {
    ended_with = end.code;
  }
  EXPECT_EQ(ended_with, 7);
}

// Menu items are made without a result; an item without an id is refused by the tray build.
TEST(AppCore, ATrayMenuItemWithoutAnIdIsRefusedWhenTheTrayIsBuilt) {
  Fixture f;
  // built starts as an error so that a setup step that never ran also fails the check.
  Status built = make_error("not run");
  f.builder.setup([&](App& app) {
    auto tray = TrayIconBuilder()
                    .menu(Menu::with_items({MenuItem::with_id("ok", "OK", true, std::nullopt),
                                            MenuItem::with_id("", "No id", true, std::nullopt)}))
                    .build(app);
    built = tray ? Status{} : Status(tray.error());
    // The step itself succeeds, so run succeeds and the tray build's own failure is checked on its
    // own.
    return Status{};
  });
  auto app = std::move(f.builder).build(AppContext{});
  ASSERT_TRUE(app);
  ASSERT_TRUE(app->run({}));
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error().kind, ErrorKind::InvalidInput);
}

}  // namespace
}  // namespace appshell
