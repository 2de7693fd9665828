// Which windows the closer asks to close, on windows these tests create themselves. The
// decision is asked with an own process id that is not this process's, so these windows
// stand in for other programs'. Close requests are only ever posted to them.

#include "window_closer/window_closer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace quenloft
