// Which windows the closer asks to close, on windows these tests create themselves. The
// decision is asked with kept processes that are not this process, so these windows stand
// in for other programs'. Close requests are only ever posted to them.

#include "window_closer/window_closer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "support/child_process.hpp"
#include "window_closer/process_tree.hpp"
#include "window_closer/should_close.hpp"

namespace quenloft {
namespace {

// A window procedure has no other place to record in.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): as said
std::vector<HWND> g_close_requests;

LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE) {
    g_close_requests.push_back(window);
    return 0;  // recorded, not acted on
  }
  return DefWindowProcW(window, message, w, l);
}

// Process ids are multiples of four: this one belongs to no process.
DWORD other_process_id() { return GetCurrentProcessId() + 1; }
const std::unordered_set<DWORD> kOther{other_process_id()};
const std::unordered_set<DWORD> kThisOne{GetCurrentProcessId()};

// A window class of the given name and one top-level window of it. Class names are
// case-insensitive per process, so each window brings its own class and takes it away.
class TestWindow {
 public:
  struct Options {
    std::wstring class_name = L"QuenloftClosableWindow";
    std::wstring title = L"A document";
    bool visible = true;
    HWND owner = nullptr;
  };

  explicit TestWindow(const Options& options) : class_name_(options.class_name) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = recording_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = class_name_.c_str();
    registered_ = RegisterClassExW(&window_class) != 0;
    const DWORD style = WS_OVERLAPPEDWINDOW | (options.visible ? WS_VISIBLE : 0);
    window_ = CreateWindowExW(0, class_name_.c_str(), options.title.c_str(), style, 10, 10, 200, 100, options.owner,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
  }
  ~TestWindow() {
    if (window_) DestroyWindow(window_);
    if (registered_) UnregisterClassW(class_name_.c_str(), GetModuleHandleW(nullptr));
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  bool made() const { return registered_ && window_ != nullptr; }
  HWND handle() const { return window_; }

 private:
  std::wstring class_name_;
  bool registered_ = false;
  HWND window_ = nullptr;
};

void deliver_posted_messages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

class WindowCloser : public ::testing::Test {
 protected:
  void SetUp() override {
    deliver_posted_messages();
    g_close_requests.clear();
  }
};

TEST_F(WindowCloser, DecidesByVisibilityTitleAndExactShellClassNames) {
  struct Case {
    const char* what;
    TestWindow::Options options;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"ordinary window", {}, true},
      {"invisible", {.visible = false}, false},
      {"untitled", {.title = L""}, false},
      {"taskbar", {.class_name = L"Shell_TrayWnd"}, false},
      {"second taskbar", {.class_name = L"Shell_SecondaryTrayWnd"}, false},
      {"desktop", {.class_name = L"Progman"}, false},
      {"desktop worker", {.class_name = L"WorkerW"}, false},
      {"desktop in lower case", {.class_name = L"progman"}, true},
      {"worker in capitals", {.class_name = L"WORKERW"}, true},
      {"longer than a shell name", {.class_name = L"Shell_TrayWndX"}, true},
      {"shorter than a shell name", {.class_name = L"Progma"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TestWindow window(c.options);
    ASSERT_TRUE(window.made());
    EXPECT_EQ(should_close(window.handle(), kOther), c.closes);
  }
}

// What the compositor answers for DWMWA_CLOAKED, as the stand-in query below gives it.
struct CloakedAnswer {
  HRESULT result;
  DWORD cloaked;
};
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): a function pointer has no context.
CloakedAnswer g_cloaked_answer{};

HRESULT WINAPI answer_cloaked(HWND, DWORD attribute, PVOID value, DWORD size) {
  if (attribute != DWMWA_CLOAKED || size != sizeof(DWORD)) return E_INVALIDARG;
  *static_cast<DWORD*>(value) = g_cloaked_answer.cloaked;
  return g_cloaked_answer.result;
}

// Wine has no compositor to cloak a window, so the test's own window is cloaked by the
// compositor's answer alone.
TEST_F(WindowCloser, SparesAWindowTheCompositorCloaks) {
  const TestWindow window({});
  ASSERT_TRUE(window.made());
  struct Case {
    const char* what;
    CloakedAnswer answer;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"cloaked by the shell", {S_OK, DWM_CLOAKED_SHELL}, false},
      {"cloaked by its app", {S_OK, DWM_CLOAKED_APP}, false},
      {"not cloaked", {S_OK, 0}, true},
      {"a failed query", {E_FAIL, DWM_CLOAKED_SHELL}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_cloaked_answer = c.answer;
    EXPECT_EQ(should_close(window.handle(), kOther, answer_cloaked), c.closes);
  }
  EXPECT_TRUE(should_close(window.handle(), kOther, nullptr)) << "no compositor to ask";
}

TEST_F(WindowCloser, SkipsAnOwnedWindowButNotItsOwner) {
  const TestWindow owner({.title = L"Owner"});
  ASSERT_TRUE(owner.made());
  const TestWindow dialog({.class_name = L"QuenloftOwnedDialog", .title = L"Dialog", .owner = owner.handle()});
  ASSERT_TRUE(dialog.made());

  EXPECT_FALSE(should_close(dialog.handle(), kOther));
  EXPECT_TRUE(should_close(owner.handle(), kOther));
}

TEST_F(WindowCloser, KeepsTheWindowsOfItsOwnProcess) {
  const TestWindow window({});
  ASSERT_TRUE(window.made());
  EXPECT_FALSE(should_close(window.handle(), kThisOne));
}

TEST_F(WindowCloser, TheCallbackPostsSysCommandCloseToAdmittedWindowsOnly) {
  const TestWindow owner({.title = L"Owner"});
  const TestWindow dialog({.class_name = L"QuenloftOwnedDialog", .title = L"Dialog", .owner = owner.handle()});
  const TestWindow hidden({.class_name = L"QuenloftHiddenWindow", .visible = false});
  const TestWindow desktop({.class_name = L"Progman"});
  ASSERT_TRUE(owner.made() && dialog.made() && hidden.made() && desktop.made());

  const auto parameter = reinterpret_cast<LPARAM>(&kOther);
  for (const HWND window : {dialog.handle(), hidden.handle(), desktop.handle(), owner.handle()}) {
    EXPECT_EQ(close_window_callback(window, parameter), TRUE);
  }
  // As this program itself would call it: its own window is left alone.
  EXPECT_EQ(close_window_callback(owner.handle(), reinterpret_cast<LPARAM>(&kThisOne)), TRUE);
  deliver_posted_messages();

  EXPECT_EQ(g_close_requests, std::vector<HWND>{owner.handle()});
}

constexpr wchar_t kChildWindowClass[] = L"QuenloftChildDocument";

HWND window_of_process(const wchar_t* class_name, DWORD process_id) {
  HWND after = nullptr;
  while ((after = FindWindowExW(nullptr, after, class_name, nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(after, &owner);
    if (owner == process_id) return after;
  }
  return nullptr;
}

// Kept: the program and its web view's browser with the browser's descendants, no more.
// Times are start times; a parent id whose process started after the child is a reused id.
TEST(KeptProcesses, AreTheProgramAndTheBrowsersTreeByStartTime) {
  const std::vector<ProcessEntry> processes = {
      {100, 4, 10},              // the program
      {200, 100, 20},            // its web view's browser
      {210, 200, 21},            // a renderer of the browser
      {220, 210, 22},            // and one further down
      {230, 200, std::nullopt},  // a child whose start cannot be read
      {240, 230, 25},            // below it: its parent's start is unknown too
      {300, 100, 30},            // a browser started by the credit link
      {310, 200, 5},             // started before the browser: its parent id was reused
      {320, 310, 40},            // a child of that one
      {400, 400, 1},             // its own parent
  };
  struct Case {
    const char* what;
    std::optional<DWORD> browser;
    std::unordered_set<DWORD> kept;
  };
  const std::vector<Case> cases = {
      {"no browser known", std::nullopt, {100}},
      {"the browser's tree", 200, {100, 200, 210, 220}},
      {"a browser that is gone", 999, {100, 999}},
      {"a process that is its own parent", 400, {100, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kept_processes(processes, 100, c.browser), c.kept);
  }
}

// On real processes: this test process and a child it starts, as the program and its web
// view's browser. Only the browser's tree is kept, not every process the program started.
TEST_F(WindowCloser, KeepsTheBrowsersWindowsButNotThoseOfOtherProcessesTheProgramStarted) {
  testing::ChildProcess child(L"ChildWindow.DISABLED_Show");
  HWND window = nullptr;
  for (int i = 0; i < 1000 && !window; ++i) {
    window = window_of_process(kChildWindowClass, child.id());
    if (window && !IsWindowVisible(window)) window = nullptr;  // not shown yet
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(window, nullptr) << "the child shows no window";
  const std::vector<ProcessEntry> snapshot = take_process_snapshot();
  struct Case {
    const char* what;
    DWORD own;
    std::optional<DWORD> browser;
    bool closes;
  };
  const std::vector<Case> cases = {
      {"started by the program, not its browser", GetCurrentProcessId(), std::nullopt, true},
      {"the browser itself", other_process_id(), child.id(), false},
      {"started by the browser", other_process_id(), GetCurrentProcessId(), false},
      {"of an unrelated process", other_process_id(), std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(should_close(window, kept_processes(snapshot, c.own, c.browser)), c.closes);
  }
  PostMessageW(window, WM_CLOSE, 0, 0);  // the child's window, made for this test
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

}  // namespace

// The child of the test above: one ordinary window until it is closed.
TEST(ChildWindow, DISABLED_Show) {
  const TestWindow window({.class_name = kChildWindowClass, .title = L"Child document"});
  ASSERT_TRUE(window.made());
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (IsWindow(window.handle()) && std::chrono::steady_clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    deliver_posted_messages();
  }
  EXPECT_FALSE(IsWindow(window.handle())) << "closed by the test";
}

}  // namespace quenloft
