// The fatal paths of start-up, reached through its seams: each ends with exit code 101 and
// its report; and an allocation failure, which ends the process through fail-fast.

#include <windows.h>
#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "appshell/win32/error_text.hpp"
#include "config/content_security_policy.hpp"
#include "config/default_window_icon.hpp"
#include "lib/description_thread.hpp"
#include "lib/entry.hpp"
#include "program_harness.hpp"
#include "support/child_process.hpp"

namespace quenloft::testing {
namespace {

// The real CreateThread, asked for a stack no address space holds: its failure and the
// system's text for it reach the report.
TEST(StartupFailures, TheDescriptionThreadCannotBeStarted) {
  // 2^56 bytes is far beyond any address space, so the real CreateThread fails without any fake.
  constexpr std::size_t kNoSuchStack = std::size_t{1} << 56;
  bool described = false;
  Startup startup;
  startup.make_runtime = [] { return std::make_unique<appshell::MockRuntime>(); };
  // Only the thread launcher is swapped. With the impossible stack, the thread never starts, so
  // build_description never runs.
  startup.run_description_thread = [](std::function<void()> job) {
    return run_on_thread_with_stack(std::move(job), kNoSuchStack);
  };
  startup.build_description = [&](appshell::AssetTable assets) {
    described = true;
    return build_app_context(assets);
  };
  startup.asset_table = embedded_asset_table;
  auto failure = run_app(startup);
  ASSERT_TRUE(failure);
  EXPECT_FALSE(described) << "no thread, so no description";
  // The prefix says 8MiB although 2^56 was asked for, so this part of the report is fixed text,
  // not the requested size.
  const std::string prefix = "unable to create thread with 8MiB stack: ";
  const std::string& report = failure->report;
  ASSERT_TRUE(report.starts_with(prefix)) << report;
  // The code is read back from the last "(os error N)". code_at + 10 skips the ten characters "(os
  // error ", and stoul stops at ")". For example, "...(os error 8)" gives 8.
  const auto code_at = report.rfind("(os error ");
  ASSERT_NE(code_at, std::string::npos) << report;
  const auto code = static_cast<std::uint32_t>(std::stoul(report.substr(code_at + 10)));
  EXPECT_NE(code, 0u);
  // The whole report is the prefix plus the system's text for that same code, with nothing added.
  EXPECT_EQ(report, prefix + appshell::win32::system_error_text(code));
  // report_fatal returns 101 for this failure, the code every fatal start-up path ends with.
  EXPECT_EQ(report_fatal(*failure), 101);
}

TEST(StartupFailures, TheDescriptionFailsBeforeAnyPluginSetUp) {
  std::optional<appshell::App> app;
  appshell::MockRuntime* mock = nullptr;
  Startup startup;
  // The mock is captured as it is made, so the test can inspect it after run_app fails.
  startup.make_runtime = [&] {
    auto rt = std::make_unique<appshell::MockRuntime>();
    mock = rt.get();
    return rt;
  };
  startup.run_description_thread = run_on_description_thread;
  // Version "0.4" replaces the embedded one. run_app must fail with the description report, so
  // this version is not accepted.
  startup.build_description = [](appshell::AssetTable assets) { return build_app_context_with_version(assets, "0.4"); };
  startup.asset_table = embedded_asset_table;
  // keep_app is where run_app would leave a built app. Here it must stay empty.
  startup.keep_app = &app;
  auto failure = run_app(startup);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->report, "failed to create the generated application description");
  EXPECT_FALSE(app) << "nothing was built";
  // No windows and no "main" tray show that the failure came before any set-up step.
  EXPECT_TRUE(mock->windows().empty());
  EXPECT_EQ(mock->tray("main"), nullptr);
}

// This checks every field of the context built from the embedded table, not only that it builds.
TEST(StartupFailures, TheDescriptionHasEveryValue) {
  auto context = build_app_context(embedded_asset_table());
  ASSERT_TRUE(context);
  const auto& s = context->settings;
  const auto& d = context->package_details;
  EXPECT_EQ(s.product_name, "Quenloft");
  EXPECT_EQ(d.name, "Quenloft");
  // Comparing data() pointers tells two equal strings apart from one buffer shared by both.
  EXPECT_NE(static_cast<const void*>(s.product_name.data()), static_cast<const void*>(d.name.data()))
      << "two separate copies of the product name";
  EXPECT_EQ(s.version, "0.4.0");
  EXPECT_EQ(d.version, (appshell::SemVer{0, 4, 0, "", ""}));
  EXPECT_EQ(s.identifier, "com.ardello.tolvane-pc");
  EXPECT_EQ(s.frontend_folder, "../src");
  EXPECT_THAT(s.bundle_icons, ::testing::ElementsAre("icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                     "icons/icon.icns", "icons/icon.ico"));
  EXPECT_TRUE(s.windows.empty());
  EXPECT_FALSE(s.tray);
  EXPECT_EQ(s.content_security_policy, std::string(kContentSecurityPolicy));
  EXPECT_TRUE(s.global_page_api);
  EXPECT_TRUE(s.plugin_settings.empty());
  EXPECT_EQ(d.authors, "Ardello");
  EXPECT_EQ(d.description, "One-click shutdown: click the tray icon to shut down your PC");
  EXPECT_EQ(d.package_name, "tolvane-pc");
  EXPECT_FALSE(context->app_icon);
  EXPECT_FALSE(context->tray_icon);
  ASSERT_TRUE(context->default_window_icon);
  EXPECT_EQ(context->default_window_icon->rgba.size(), 4096u);
  EXPECT_EQ(context->default_window_icon->rgba.data(), kDefaultWindowIconRgba.data()) << "referenced in place";
  ASSERT_TRUE(context->global_page_scripts);
  EXPECT_EQ(context->global_page_scripts->size(), 3u);
  ASSERT_TRUE(context->assets);
  EXPECT_NE(context->assets->operations, nullptr);
}

TEST(StartupFailures, ATrayIconThatCannotBeBuiltIsFatalAndStartsNoCountdown) {
  // tray_fails makes the tray icon build fail. The report nests the set-up hook's error inside the
  // app's.
  Program p({.tray_fails = true});
  auto failure = p.start();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->report, "Failed to setup app: error encountered during setup hook: no notification area");
  // No script was sent, so no countdown started. The overlay exists but was never shown.
  EXPECT_THAT(p.scripts(), ::testing::IsEmpty());
  EXPECT_FALSE(p.overlay()->visible);
}

// The child side of the allocation test: asks for more than any machine has.
TEST(StartupFailures, DISABLED_ChildAllocatesTooMuch) {
  // volatile, so the allocation cannot be left out
  static char* volatile kept = nullptr;  // NOLINT(cppcoreguidelines-avoid-non-const-global-variables): as above
  // 2^62 = 4611686018427387904, the exact size the parent looks for in the child's output.
  volatile std::size_t huge = std::size_t{1} << 62;
  kept = new char[huge];
  // This is reached only if new returned. The write makes the allocation used.
  kept[0] = 1;
}

TEST(StartupFailures, AnAllocationFailureReportsItsSizeAndEndsThroughFailFast) {
  ChildProcess child(L"StartupFailures.DISABLED_ChildAllocatesTooMuch");
  const DWORD code = child.finish(30000);
  const std::string& output = child.output();
  EXPECT_THAT(output, ::testing::HasSubstr("memory allocation of 4611686018427387904 bytes failed"));
  // Only "neither 0 nor 101" is required, since a fail-fast end gives a system code, not the
  // program's fatal one.
  EXPECT_NE(code, 0u);
  EXPECT_NE(code, 101u);
  // Google Test prints "[       OK ]" when a test passes. The child's test must never get that
  // far.
  EXPECT_THAT(output, ::testing::Not(::testing::HasSubstr("[       OK ]"))) << "nothing after the failure ran";
}

}  // namespace
}  // namespace quenloft::testing
