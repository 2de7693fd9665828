// An exception that escapes the program's code at one of the places the system calls in (a
// handler the shell runs, a set-up, a posted task, a window procedure, the description
// thread) ends the process with its report and exit code 101, never through std::terminate.
// Each case runs in a child process: the end it checks is the child's.

#include <windows.h>
#include <gmock/gmock.h>

#include <stdexcept>
#include <string>

#include "appshell/mock.hpp"
#include "appshell/win32.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "lib/description_thread.hpp"
#include "lib/entry.hpp"
#include "single_instance/instance_window.hpp"
#include "support/child_process.hpp"
#include "support/test_identifier.hpp"

namespace quenloft::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Marked [[noreturn]], so the lambdas below that declare a return type (Status, optional context)
// need no return after calling it. The what() text it throws is the tail the parent expects in
// each report.
[[noreturn]] void boom(const char* what) { throw std::runtime_error(what); }

// Each child gets a fresh test identifier, so no two apps built here share one.
appshell::AppContext context_for_test() {
  appshell::AppContext context;
  context.settings.identifier = fresh_test_identifier();
  return context;
}

// The children. Each must end the process before its end; reaching it is a failure.
TEST(ThrowingChild, DISABLED_SetUpStepOnTheWin32Runtime) {
  // This uses the real Win32 runtime, not the mock, so the throw from the set-up must be caught by
  // that runtime's own boundary.
  appshell::Builder builder(appshell::win32::make_runtime());
  builder.setup([](appshell::App&) -> appshell::Status { boom("boom in the set-up"); });
  auto app = std::move(builder).build(context_for_test());
  ASSERT_TRUE(app);
  appshell::Status ran = app->run({});
  // The loop returns only with a fatal error; either way the child must not get here.
  ADD_FAILURE() << "the loop returned: " << (ran ? "ok" : ran.error().description);
}

TEST(ThrowingChild, DISABLED_PostedTaskOnTheWin32Runtime) {
  appshell::Builder builder(appshell::win32::make_runtime());
  // The set-up itself succeeds. Only the task it posts throws, later, when the loop runs it, so
  // the report names a posted task and not the set-up.
  builder.setup([](appshell::App& app) {
    app.post([] { boom("boom in a posted task"); });
    return appshell::Status{};
  });
  auto app = std::move(builder).build(context_for_test());
  ASSERT_TRUE(app);
  (void)app->run({});
  ADD_FAILURE() << "the loop returned";
}

TEST(ThrowingChild, DISABLED_TrayHandler) {
  // The raw pointer is taken before the runtime is moved into the builder, so the test can still
  // drive the mock that the app now owns.
  auto runtime = std::make_unique<appshell::MockRuntime>();
  appshell::MockRuntime* mock = runtime.get();
  appshell::Builder builder(std::move(runtime));
  builder.setup([](appshell::App& app) {
    auto tray = appshell::TrayIconBuilder("t")
                    .on_tray_icon_event([](const appshell::TrayIcon&, const appshell::TrayIconEvent&) {
                      boom("boom in a tray handler");
                    })
                    .build(app);
    // A tray icon that fails to build becomes a failed set-up status carrying its error.
    return tray ? appshell::Status{} : appshell::Status(tray.error());
  });
  auto app = std::move(builder).build(context_for_test());
  ASSERT_TRUE(app);
  // With the mock, run returns with the tray built. The click below comes from the test's own
  // call, so an escaping exception would come back through tray_click.
  ASSERT_TRUE(app->run({}));
  mock->tray_click("t", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
  ADD_FAILURE() << "the handler's exception came back";
}

TEST(ThrowingChild, DISABLED_HandOverCallback) {
  const InstanceNames names = instance_names(fresh_test_identifier());
  appshell::Builder builder(std::make_unique<appshell::MockRuntime>());
  auto app = std::move(builder).build(context_for_test());
  ASSERT_TRUE(app);
  SecondInstanceCallback callback = [](const appshell::App&, const std::vector<std::string>&, const std::string&) {
    boom("boom in the hand-over");
  };
  // The instance window is made directly, holding the app and the throwing callback as its data.
  HWND window = create_instance_window(names, std::make_unique<InstanceWindowData>(InstanceWindowData{*app, callback}));
  ASSERT_NE(window, nullptr);
  char text[] = "C:\\|x";
  // sizeof text counts the trailing NUL, so the whole array, NUL included, is sent.
  COPYDATASTRUCT data{kForwardCopyDataTag, sizeof text, text};
  // SendMessageW to a window of this thread runs its procedure before returning, so a throw let
  // through would surface here.
  SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
  ADD_FAILURE() << "the exception came back through the window procedure";
}

TEST(ThrowingChild, DISABLED_DescriptionThread) {
  Startup startup;
  startup.make_runtime = [] { return std::make_unique<appshell::MockRuntime>(); };
  // run_app hands the throwing build_description to run_on_description_thread. The expected report
  // names the description thread as where it escaped.
  startup.run_description_thread = run_on_description_thread;
  startup.build_description = [](appshell::AssetTable) -> std::optional<appshell::AppContext> {
    boom("boom in the description");
  };
  startup.asset_table = embedded_asset_table;
  (void)run_app(startup);
  ADD_FAILURE() << "start-up went on";
}

TEST(ThrowingChild, DISABLED_ValueOfAFailedResult) {
  appshell::Result<int> failed = appshell::make_error("no value here");
  // This is not a boundary but the same end: value() on a failed Result must stop the process with
  // its own report and 101, rather than throw or return.
  const int value = failed.value();
  ADD_FAILURE() << "value() returned " << value;
}

TEST(FatalExceptions, EachBoundaryEndsWithTheReportAnd101) {
  struct Case {
    const wchar_t* child;
    std::string report;
  };
  const Case cases[] = {
      {L"ThrowingChild.DISABLED_SetUpStepOnTheWin32Runtime", "unhandled exception in the set-up: boom in the set-up"},
      {L"ThrowingChild.DISABLED_PostedTaskOnTheWin32Runtime",
       "unhandled exception in a posted task: boom in a posted task"},
      {L"ThrowingChild.DISABLED_TrayHandler", "unhandled exception in a tray icon handler: boom in a tray handler"},
      {L"ThrowingChild.DISABLED_HandOverCallback", "unhandled exception in the hand-over: boom in the hand-over"},
      {L"ThrowingChild.DISABLED_DescriptionThread",
       "unhandled exception in the description thread: boom in the description"},
      {L"ThrowingChild.DISABLED_ValueOfAFailedResult", "a value was asked of a failed result: no value here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    // Each case starts a child running one DISABLED_ test. Google Test skips those in ordinary
    // runs, so they run only this way.
    ChildProcess child(c.child);
    // finish waits at most 60000 ms. The child's output is shown on a mismatch, so another kind of
    // end shows what it printed.
    EXPECT_EQ(child.finish(60000), static_cast<DWORD>(kFatalExitCode)) << child.output();
    // The report joins where the exception escaped with its what() text, e.g. "unhandled exception
    // in a posted task: " then "boom in a posted task".
    EXPECT_THAT(child.output(), HasSubstr(c.report));
    // Google Test prints "Failure" for a failed check such as each child's closing ADD_FAILURE, so
    // its absence shows the child stopped at the throw.
    EXPECT_THAT(child.output(), Not(HasSubstr("Failure"))) << "the child went on after the exception";
    // This catches an end through std::terminate whenever that path's output names it.
    EXPECT_THAT(child.output(), Not(HasSubstr("terminate")));
  }
}

}  // namespace
}  // namespace quenloft::testing
