// Which windows the closer asks to close, on windows these tests create themselves. The
// decision is asked with an own process id that is not this process's, so these windows
// stand in for other programs'. Close requests are only ever posted to them.

#include "window_closer/window_closer.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.hpp"
#include "window_closer/should_close.hpp"

namespace quenloft {
namespace {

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
    EXPECT_EQ(should_close(window.handle(), other_process_id()), c.closes);
  }
}

TEST_F(WindowCloser, SkipsAnOwnedWindowButNotItsOwner) {
  const TestWindow owner({.title = L"Owner"});
  ASSERT_TRUE(owner.made());
  const TestWindow dialog({.class_name = L"QuenloftOwnedDialog", .title = L"Dialog", .owner = owner.handle()});
  ASSERT_TRUE(dialog.made());

  EXPECT_FALSE(should_close(dialog.handle(), other_process_id()));
  EXPECT_TRUE(should_close(owner.handle(), other_process_id()));
}

TEST_F(WindowCloser, KeepsTheWindowsOfItsOwnProcess) {
  const TestWindow window({});
  ASSERT_TRUE(window.made());
  EXPECT_FALSE(should_close(window.handle(), GetCurrentProcessId()));
}

TEST_F(WindowCloser, TheCallbackPostsSysCommandCloseToAdmittedWindowsOnly) {
  const TestWindow owner({.title = L"Owner"});
  const TestWindow dialog({.class_name = L"QuenloftOwnedDialog", .title = L"Dialog", .owner = owner.handle()});
  const TestWindow hidden({.class_name = L"QuenloftHiddenWindow", .visible = false});
  const TestWindow desktop({.class_name = L"Progman"});
  ASSERT_TRUE(owner.made() && dialog.made() && hidden.made() && desktop.made());

  const auto parameter = static_cast<LPARAM>(other_process_id());
  for (const HWND window : {dialog.handle(), hidden.handle(), desktop.handle(), owner.handle()}) {
    EXPECT_EQ(close_window_callback(window, parameter), TRUE);
  }
  // As this program itself would call it: its own window is left alone.
  EXPECT_EQ(close_window_callback(owner.handle(), static_cast<LPARAM>(GetCurrentProcessId())), TRUE);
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

// The system web view's browser runs in processes the program starts; their windows are the
// program's, not another program's.
TEST_F(WindowCloser, KeepsTheWindowsOfTheProcessesItStarted) {
  testing::ChildProcess child(L"ChildWindow.DISABLED_Show");
  HWND window = nullptr;
  for (int i = 0; i < 1000 && !window; ++i) {
    window = window_of_process(kChildWindowClass, child.id());
    if (window && !IsWindowVisible(window)) window = nullptr;  // not shown yet
    if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(window, nullptr) << "the child shows no window";
  EXPECT_FALSE(should_close(window, GetCurrentProcessId())) << "a window of a process this one started";
  EXPECT_TRUE(should_close(window, other_process_id()))
      << "the same window, seen from an unrelated process; title length " << GetWindowTextLengthW(window);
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
