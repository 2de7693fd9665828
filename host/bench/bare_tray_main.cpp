// The yardstick for start-up: a bare Win32 program that registers a window class, makes its
// hidden window, adds a tray icon and exits. The time is taken once the icon is there; the
// icon is removed after that, as the program's is in the benchmark: under Wine, an icon
// left behind by an ended process holds up the next process's first icon by some two
// seconds, which would swamp both figures.
// With the argument "wait" it stays in its message loop with the icon up instead: the
// yardstick of the idle and memory benchmarks, ended by the benchmark.

#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "time_since_process_start.hpp"

namespace {

constexpr wchar_t kClassName[] = L"BareTrayStartWindow";

struct WindowCloser {
  void operator()(HWND hwnd) const { DestroyWindow(hwnd); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

struct ClassRegistration {
  HINSTANCE instance;
  bool registered;
  ClassRegistration(HINSTANCE owner, bool done) : instance(owner), registered(done) {}
  ClassRegistration(const ClassRegistration&) = delete;
  ClassRegistration& operator=(const ClassRegistration&) = delete;
  ~ClassRegistration() {
    if (registered) UnregisterClassW(kClassName, instance);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool wait = argc > 1 && std::strcmp(argv[1], "wait") == 0;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  const ClassRegistration registration{instance, RegisterClassExW(&wc) != 0};
  if (!registration.registered) return 1;

  UniqueWindow window(
      CreateWindowExW(WS_EX_TOOLWINDOW, kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr));
  if (!window) return 1;

  NOTIFYICONDATAW icon{};
  icon.cbSize = sizeof icon;
  icon.hWnd = window.get();
  icon.uID = 1;
  icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  icon.uCallbackMessage = WM_APP + 1;
  icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);  // a shared icon: nothing to free
  lstrcpynW(icon.szTip, L"bare", ARRAYSIZE(icon.szTip));
  if (!Shell_NotifyIconW(NIM_ADD, &icon)) return 1;
  quenloft::bench::report_time_since_process_start("tray icon added");
  if (wait) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  Shell_NotifyIconW(NIM_DELETE, &icon);
  return 0;
}
