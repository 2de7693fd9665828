// Real launches on the Win32 runtime: this test program, started again as a child, runs the
// real plugin under an identifier of the test's own. A first launch makes the mutex and the
// instance window; a later one hands over and ends with 0 before any set-up of its own; one
// that finds the mutex without a window runs on its own; once the first has quit, the next
// launch is a first instance again.

#include <windows.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "appshell/app.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/wide_text.hpp"
#include "child_launch.hpp"
#include "single_instance/instance_mutex.hpp"
#include "single_instance/instance_names.hpp"
#include "single_instance/instance_window.hpp"
#include "single_instance/single_instance.hpp"
#include "support/test_identifier.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr wchar_t kIdentifierVariable[] = L"QUENLOFT_SINGLE_INSTANCE_TEST_ID";
constexpr char kQuit[] = "--quit-on-hand-over";

void say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The identifier the children of this test use; set for the whole test program, as the
// children inherit its environment.
class ScopedIdentifier {
 public:
  ScopedIdentifier() : identifier_(fresh_test_identifier()), names_(instance_names(identifier_)) {
    SetEnvironmentVariableW(kIdentifierVariable, appshell::win32::to_wide_string(identifier_).data());
  }
  ScopedIdentifier(const ScopedIdentifier&) = delete;
  ScopedIdentifier& operator=(const ScopedIdentifier&) = delete;
  ~ScopedIdentifier() { SetEnvironmentVariableW(kIdentifierVariable, nullptr); }
  const InstanceNames& names() const { return names_; }

 private:
  std::string identifier_;
  InstanceNames names_;
};

HWND find_instance_window(const InstanceNames& names) {
  return FindWindowW(appshell::win32::to_wide_string(names.window_class).data(),
                     appshell::win32::to_wide_string(names.window_title).data());
}

// The instance window of process `pid`, once it is there.
HWND wait_for_instance_window(const InstanceNames& names, DWORD pid) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (HWND window = find_instance_window(names)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      // Found by name as soon as it is created; done once its style has been replaced, the
      // set-up's last step on it (until then the system still holds its creation styles).
      const bool styled = (GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP) != 0;
      if (owner == pid && styled) return window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

std::wstring program_folder() {
  std::wstring path = own_program();
  return path.substr(0, path.find_last_of(L'\\'));
}

std::vector<std::string> lines_starting(const std::string& output, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
  }
  return found;
}

TEST(InstanceLaunch, ALaterLaunchHandsOverAndTheNextAfterQuitIsFirstAgain) {
  ScopedIdentifier id;
  const std::wstring folder = program_folder();
  const std::string own = appshell::win32::from_wide(own_program());

  ChildLaunch first(L"", folder);
  HWND window = wait_for_instance_window(id.names(), first.id());
  ASSERT_NE(window, nullptr) << first.output();
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), 0x080800A0u);
  // The style set after creation replaced the created one (no caption left); the system keeps
  // WS_CLIPSIBLINGS on every top-level window.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)) & ~static_cast<DWORD>(WS_CLIPSIBLINGS),
            static_cast<DWORD>(WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(GetAncestor(window, GA_PARENT), GetDesktopWindow()) << "a top-level window, not a message-only one";

  {
    ChildLaunch later(L"alpha \"with|bar\" \"\"", folder);
    EXPECT_EQ(later.finish(), 0u) << later.output();
    EXPECT_THAT(later.output(), Not(HasSubstr("set up:"))) << "no set-up after the hand-over, no plugin's, no own";
  }
  {
    ChildLaunch no_extra(L"", L"C:\\");
    EXPECT_EQ(no_extra.finish(), 0u) << no_extra.output();
  }
  {
    ChildLaunch quitting(std::wstring(kQuit, kQuit + sizeof kQuit - 1), folder);
    EXPECT_EQ(quitting.finish(), 0u) << quitting.output();
  }
  EXPECT_EQ(first.finish(), 0u) << first.output();
  const std::string& out = first.output();
  EXPECT_THAT(lines_starting(out, "set up: "), ElementsAre("later plugin", "step, role first")) << out;
  EXPECT_THAT(lines_starting(out, "hand-over directory: "),
              ElementsAre(appshell::win32::from_wide(folder), "C:\\", appshell::win32::from_wide(folder)));
  EXPECT_THAT(
      lines_starting(out, "hand-over arguments: "),
      ElementsAre(own + "|--gtest_filter=ChildLaunch.DISABLED_Run|--gtest_also_run_disabled_tests|alpha|with|bar|",
                  own + "|--gtest_filter=ChildLaunch.DISABLED_Run|--gtest_also_run_disabled_tests",
                  own + "|--gtest_filter=ChildLaunch.DISABLED_Run|--gtest_also_run_disabled_tests|" + kQuit))
      << out;
  EXPECT_EQ(find_instance_window(id.names()), nullptr) << "the exit hook destroyed the window";

  ChildLaunch next(L"", folder);
  ASSERT_NE(wait_for_instance_window(id.names(), next.id()), nullptr) << next.output();
  ChildLaunch quitting(std::wstring(kQuit, kQuit + sizeof kQuit - 1), folder);
  EXPECT_EQ(quitting.finish(), 0u) << quitting.output();
  EXPECT_EQ(next.finish(), 0u);
  EXPECT_THAT(lines_starting(next.output(), "set up: "), ElementsAre("later plugin", "step, role first"))
      << next.output();
}

TEST(InstanceLaunch, TheMutexWithoutAWindowMeansRunningStandalone) {
  ScopedIdentifier id;
  // Held by this test, as by a first instance whose window is not there (or no more).
  const std::vector<wchar_t> mutex_name = appshell::win32::to_wide_string(id.names().mutex);
  InstanceMutex held(CreateMutexW(nullptr, TRUE, mutex_name.data()));
  ASSERT_NE(held.handle(), nullptr);

  ChildLaunch standalone(L"", program_folder());
  EXPECT_EQ(standalone.finish(), 0u) << standalone.output();
  EXPECT_THAT(lines_starting(standalone.output(), "set up: "), ElementsAre("later plugin", "step, role standalone"))
      << standalone.output();
  EXPECT_EQ(find_instance_window(id.names()), nullptr);
  held.release();
}

// A first instance whose main thread no longer takes messages: its window is there, but
// nothing answers. The window lives on a thread of its own that only waits.
class HungInstanceWindow {
 public:
  explicit HungInstanceWindow(const InstanceNames& names)
      : class_name_(appshell::win32::to_wide_string(names.window_class)),
        title_(appshell::win32::to_wide_string(names.window_title)) {
    thread_ = std::thread([this] {
      WNDCLASSEXW window_class{};
      window_class.cbSize = sizeof window_class;
      window_class.lpfnWndProc = DefWindowProcW;
      window_class.hInstance = GetModuleHandleW(nullptr);
      window_class.lpszClassName = class_name_.data();
      RegisterClassExW(&window_class);
      HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, class_name_.data(), title_.data(), WS_POPUP, 0, 0, 0, 0, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
      window_.store(window);
      SetEvent(created_);
      WaitForSingleObject(release_, 120000);
      if (window) DestroyWindow(window);
      UnregisterClassW(class_name_.data(), GetModuleHandleW(nullptr));
    });
    WaitForSingleObject(created_, 30000);
  }
  HungInstanceWindow(const HungInstanceWindow&) = delete;
  HungInstanceWindow& operator=(const HungInstanceWindow&) = delete;
  ~HungInstanceWindow() {
    SetEvent(release_);
    thread_.join();
    CloseHandle(created_);
    CloseHandle(release_);
  }
  HWND handle() const { return window_.load(); }

 private:
  std::vector<wchar_t> class_name_, title_;
  HANDLE created_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE release_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> window_ = nullptr;
  std::thread thread_;
};

TEST(InstanceLaunch, AHungFirstInstanceDoesNotKeepALaterLaunchWaiting) {
  ScopedIdentifier id;
  const std::vector<wchar_t> mutex_name = appshell::win32::to_wide_string(id.names().mutex);
  InstanceMutex held(CreateMutexW(nullptr, TRUE, mutex_name.data()));
  ASSERT_NE(held.handle(), nullptr);
  HungInstanceWindow hung(id.names());
  ASSERT_NE(hung.handle(), nullptr);
  ASSERT_EQ(find_instance_window(id.names()), hung.handle());

  const auto before = std::chrono::steady_clock::now();
  ChildLaunch later(L"", program_folder());
  // Far beyond the hand-over's bound: a launch that waited without one would be ended here.
  const DWORD code = later.finish(kHandOverTimeoutMs + 45000);
  const auto took = std::chrono::steady_clock::now() - before;
  EXPECT_EQ(code, 0u) << "a hand-over that timed out still ends the launch with 0: " << later.output();
  EXPECT_LT(took, std::chrono::milliseconds(kHandOverTimeoutMs + 30000));
  EXPECT_THAT(later.output(), Not(HasSubstr("set up:"))) << "it handed over (or tried to), it did not run on";
  held.release();
}

}  // namespace

// A child launch: the real plugin first, then a plugin and the set-up step that report, on
// the real runtime. A standalone launch ends itself after its set-up step; a first instance
// runs until a hand-over carries kQuit.
TEST(ChildLaunch, DISABLED_Run) {
  const DWORD size = GetEnvironmentVariableW(kIdentifierVariable, nullptr, 0);
  ASSERT_GT(size, 0u) << "started by the tests above only";
  std::wstring identifier(size, L'\0');
  identifier.resize(GetEnvironmentVariableW(kIdentifierVariable, identifier.data(), size));

  appshell::Builder builder(appshell::win32::make_runtime());
  ASSERT_TRUE(builder.plugin(init_single_instance(
      [](const appshell::App& app, std::vector<std::string> arguments, const std::string& directory) {
        std::string joined;
        for (std::size_t i = 0; i < arguments.size(); ++i) joined += (i ? "|" : "") + arguments[i];
        say("hand-over directory: " + directory);
        say("hand-over arguments: " + joined);
        if (!arguments.empty() && arguments.back() == kQuit) app.exit(0);
      })));
  ASSERT_TRUE(builder.plugin(appshell::Plugin{"later",
                                              [](appshell::App&) {
                                                say("set up: later plugin");
                                                return appshell::Status{};
                                              },
                                              {},
                                              {},
                                              {}}));
  builder.setup([](appshell::App& app) {
    const bool first = app.state<InstanceMutex>() != nullptr;
    say(std::string("set up: step, role ") + (first ? "first" : "standalone"));
    if (!first) app.exit(0);
    return appshell::Status{};
  });
  appshell::AppContext context;
  context.settings.identifier = appshell::win32::from_wide(identifier);
  auto app = std::move(builder).build(std::move(context));
  ASSERT_TRUE(app) << app.error().description;
  appshell::Status ran = app->run({});
  say("run returned: " + (ran ? std::string("ok") : ran.error().description));
}

}  // namespace quenloft::testing
