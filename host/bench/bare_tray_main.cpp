// The yardstick for start-up: a bare Win32 program that does what the program's set-up step
// leaves standing, and no more: a hidden window to own the tray icon, a top-level popup
// window over the whole primary monitor made as the overlay window is made (topmost, no
// taskbar button, its frame extended over it for per-pixel transparency, hidden: the
// program's overlay is shown only once its page has loaded, long after its set-up step), and
// the tray icon; then it exits. The time is taken once the icon is there; the icon is removed
// after that, as the program's is in the benchmark: under Wine, an icon left behind by an
// ended process holds up the next process's first icon by some two seconds, which would
// swamp both figures.
// With the argument "wait" it stays in its message loop with the icon up instead: the
// yardstick of the idle and memory benchmarks, ended by the benchmark.

#include <windows.h>
#include <dwmapi.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "step_times.hpp"

namespace {

constexpr wchar_t kHiddenClassName[] = L"BareTrayStartWindow";
constexpr wchar_t kOverlayClassName[] = L"BareTrayStartOverlay";

struct WindowCloser {
  void operator()(HWND hwnd) const { DestroyWindow(hwnd); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

class ClassRegistration {
 public:
  ClassRegistration(HINSTANCE instance, const wchar_t* name, HCURSOR cursor, HBRUSH background)
      : instance_(instance), name_(name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    registered_ = RegisterClassExW(&wc) != 0;
  }
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;
  ~ClassRegistration() {
    if (registered_) UnregisterClassW(name_, instance_);
  }
  explicit operator bool() const { return registered_; }

 private:
  HINSTANCE instance_;
  const wchar_t* name_;
  bool registered_ = false;
};

// Looked up at run time from the system folder, as the program does: dwmapi is no KnownDLL.
void extend_frame_over(HWND window) {
  wchar_t path[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 12 >= MAX_PATH) return;
  lstrcpynW(path + length, L"\\dwmapi.dll", MAX_PATH - static_cast<int>(length));
  HMODULE dwmapi = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!dwmapi) return;
  using Extend = HRESULT(WINAPI*)(HWND, const MARGINS*);
  if (auto extend =
          reinterpret_cast<Extend>(reinterpret_cast<void*>(GetProcAddress(dwmapi, "DwmExtendFrameIntoClientArea")))) {
    const MARGINS whole_window{-1, -1, -1, -1};
    (void)extend(window, &whole_window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  auto& steps = quenloft::bench::step_times();
  steps.mark("main reached");
  const bool wait = argc > 1 && std::strcmp(argv[1], "wait") == 0;
  HINSTANCE instance = GetModuleHandleW(nullptr);

  const ClassRegistration hidden_class(instance, kHiddenClassName, nullptr, nullptr);
  if (!hidden_class) return 1;
  UniqueWindow hidden(CreateWindowExW(WS_EX_TOOLWINDOW, kHiddenClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      instance, nullptr));
  if (!hidden) return 1;
  steps.mark("hidden window made");

  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  if (!GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) return 1;
  const RECT& area = primary.rcMonitor;
  const ClassRegistration overlay_class(instance, kOverlayClassName, LoadCursorW(nullptr, IDC_ARROW),
                                        static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (!overlay_class) return 1;
  UniqueWindow overlay(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kOverlayClassName, L"",
                                       WS_POPUP | WS_CLIPCHILDREN, area.left, area.top, area.right - area.left,
                                       area.bottom - area.top, nullptr, nullptr, instance, nullptr));
  if (!overlay) return 1;
  steps.mark("full-monitor window made");
  extend_frame_over(overlay.get());
  steps.mark("window made transparent");

  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = hidden.get();
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  icon.uCallbackMessage = WM_APP + 1;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);  // a shared icon: nothing to free
  lstrcpynW(icon.szTip, L"bare", ARRAYSIZE(icon.szTip));
  if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 1;
  steps.mark("tray icon added");
  steps.write();
  if (wait) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  Shell_NotifyIconW(NIM_DELETE, &icon);
  return 0;
}
