// The loop of the Win32 runtime: posted work on the main thread, and the exit code that
// reaches the process after the exit event and the clean-up (in child processes).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "appshell/app.hpp"
#include "logging_runtime.hpp"
#include "win32_test_support.hpp"

using namespace win32_test;

namespace {

// A task posted before the loop runs must wait for the loop and run first. Three tasks posted from
// another thread must follow in posting order. All four must run on the loop's thread. The shared
// vectors are touched only inside tasks, so they need no lock as long as that holds.
TEST(MessageLoop, PostedWorkRunsOnTheMainThreadInOrder) {
  auto runtime = appshell::win32::make_runtime();
  RecordingEvents events;
  std::vector<DWORD> threads;
  std::vector<int> order;
  // Posted before the loop exists: it waits for it.
  runtime->post([&] {
    threads.push_back(GetCurrentThreadId());
    order.push_back(0);
  });
  DWORD main_thread = 0;
  run_inside_loop(*runtime, events, [&] {
    main_thread = GetCurrentThreadId();
    // The thread is joined before waiting, so all three posts are queued by then. They come from a
    // single thread, which fixes their expected order as 1, 2, 3.
    std::thread other([&] {
      for (int i = 1; i <= 3; ++i) {
        runtime->post([&, i] {
          threads.push_back(GetCurrentThreadId());
          order.push_back(i);
        });
      }
    });
    other.join();
    // The wait ends once all four tasks have run, covering both the early post and the three from
    // the other thread.
    ASSERT_TRUE(pump_until([&] { return order.size() == 4; }));
  });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
  for (DWORD t : threads) EXPECT_EQ(t, main_thread);
}

// Each exit scenario runs in a child process, because exiting ends the process. The exit code must
// match the scenario. The child's output must show the plugin's exit event before the run
// callback's, and both before the tray is removed.
TEST(MessageLoop, ExitCodeReachesTheProcessAfterTheExitEventAndTheCleanUp) {
  struct Case {
    const wchar_t* scenario;
    DWORD code;
  };
  for (const Case& c : {Case{L"exit-7", 7}, Case{L"exit-3-from-thread", 3}, Case{L"exit-0-posted", 0}}) {
    SCOPED_TRACE(std::string(c.scenario, c.scenario + wcslen(c.scenario)));
    const ChildResult child = run_child(c.scenario);
    EXPECT_EQ(child.exit_code, c.code) << child.output;
    const std::string code = std::to_string(c.code);
    const auto plugin = child.output.find("plugin exit event " + code);
    const auto callback = child.output.find("run callback exit event " + code);
    const auto cleanup = child.output.find("remove_tray main");
    ASSERT_NE(plugin, std::string::npos) << child.output;
    ASSERT_NE(callback, std::string::npos) << child.output;
    ASSERT_NE(cleanup, std::string::npos) << child.output;
    EXPECT_LT(plugin, callback);
    EXPECT_LT(callback, cleanup);
    // Exiting ends the process from inside run, so the child never prints "after run".
    EXPECT_FALSE(child.has_line("after run")) << "run never returns once the loop ran";
  }
}

// When setup fails, run returns the error and the child itself ends with code 101. No exit event
// is delivered and no tray is removed, because none was created.
TEST(MessageLoop, FailedSetUpReturnsFromRunWithoutExitEvent) {
  const ChildResult child = run_child(L"setup-fails");
  EXPECT_EQ(child.exit_code, 101u) << child.output;
  EXPECT_NE(child.output.find("run returned: Failed to setup app: error encountered during setup hook: no tray"),
            std::string::npos)
      << child.output;
  EXPECT_EQ(child.output.find("exit event"), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("remove_tray"), std::string::npos) << child.output;
}

}  // namespace

// A child process of the tests above: the application through the core on the real runtime.
TEST(ChildScenario, DISABLED_Run) {
  // The DISABLED_ prefix keeps a normal test run from running this. The scenario is empty when
  // none is given.
  const std::wstring scenario = child_scenario().value_or(L"");
  appshell::Builder builder(std::make_unique<LoggingRuntime>());
  appshell::Plugin plugin;
  plugin.name = "recorder";
  plugin.on_event = [](const appshell::App&, const appshell::RunEvent& e) {
    if (e.kind == appshell::RunEvent::Kind::Exit) say("plugin exit event " + std::to_string(e.exit_code));
  };
  ASSERT_TRUE(builder.plugin(std::move(plugin)).ok());
  // "setup-fails" returns before a tray exists. The other scenarios create a tray and then ask for
  // exit in three ways: directly inside setup, from a detached thread, or through a posted task.
  builder.setup([scenario](appshell::App& app) -> appshell::Status {
    if (scenario == L"setup-fails") return appshell::make_error("no tray");
    if (auto tray = appshell::TrayIconBuilder().tooltip("child").build(app); !tray) return tray.error();
    if (scenario == L"exit-7") app.exit(7);
    // The thread and the posted task each capture `app` by copy, so they do not depend on the
    // setup lambda's reference staying valid.
    if (scenario == L"exit-3-from-thread") std::thread([app] { app.exit(3); }).detach();
    if (scenario == L"exit-0-posted") app.post([app] { app.exit(0); });
    return {};
  });
  auto app = std::move(builder).build(appshell::AppContext{});
  ASSERT_TRUE(app.ok());
  appshell::Status result = app->run([](const appshell::App&, const appshell::RunEvent& e) {
    if (e.kind == appshell::RunEvent::Kind::Exit) say("run callback exit event " + std::to_string(e.exit_code));
  });
  // Only the failed-setup scenario reaches this line, because in the exit scenarios run ends the
  // process.
  say("run returned: " + (result ? std::string("ok") : result.error().description));
  // Ends through the logging runtime, which also prints "end_process 101" before passing the call
  // to the real runtime.
  if (scenario == L"setup-fails") app->end_process(101);
  say("after run");
}
