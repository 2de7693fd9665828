// The loop, the work posted to it and the end of the process.

#include <cstdio>

#include "appshell/fatal.hpp"
#include "appshell/startup_steps.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/win32_runtime.hpp"
#include "win32/window_class.hpp"

namespace appshell::win32 {
namespace {

constexpr UINT kRunTasks = WM_APP + 1;
constexpr UINT kExitRequest = WM_APP + 2;

}  // namespace

Status Win32Runtime::ensure_message_window() {
  if (message_window_) return {};
  // The first attempt's error, kept: a later runtime fails as the first one did.
  static const DWORD failure = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Runtime::message_proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kMessageWindowClass;
    return register_window_class(wc);
  }();
  if (failure != ERROR_SUCCESS) return system_error("registering the shell's hidden window class", failure);
  // A hidden top-level tool window rather than a message-only one: only top-level windows
  // hear the TaskbarCreated broadcast.
  message_window_.reset(CreateWindowExW(WS_EX_TOOLWINDOW, kMessageWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), this));
  if (!message_window_) return last_error("CreateWindowExW for the shell's hidden window");
  main_thread_ = GetCurrentThreadId();
  taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
  trays_ = std::make_unique<TrayIcons>(message_window_.get());
  trays_->set_events(events_);
  // Past the set-up step there is no caller left to return the failure to: a program that
  // never got its icon ends as the set-up step's failure would have ended it.
  trays_->set_gave_up([](const std::string& description) { end_with_fatal_report(description); });
  post_target_ = message_window_.get();
  // Work posted before the window existed.
  bool pending = false;
  {
    std::lock_guard lock(tasks_mutex_);
    pending = !tasks_.empty();
  }
  if (pending) PostMessageW(message_window_.get(), kRunTasks, 0, 0);
  return {};
}

LRESULT CALLBACK Win32Runtime::message_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->trays_) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case kRunTasks:
      self->run_posted_tasks();
      return 0;
    case kExitRequest:
      PostQuitMessage(static_cast<int>(wp));
      return 0;
    case kTrayCallbackMessage:
      self->trays_->on_notification(wp, lp);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wp) == 0 && self->trays_->on_command(LOWORD(wp))) return 0;
      break;
    case WM_TIMER:
      if (self->trays_->on_timer(wp)) return 0;
      break;
    case WM_CLOSE:
      return 0;  // the shell's own window: it goes with the runtime, not on request
    default:
      if (msg == self->taskbar_created_ && msg != 0) {
        self->trays_->add_all_again();
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Runtime::run_posted_tasks() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(tasks_mutex_);
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
}

void Win32Runtime::post(std::function<void()> task) {
  {
    std::lock_guard lock(tasks_mutex_);
    tasks_.push_back(std::move(task));
  }
  if (HWND target = post_target_) PostMessageW(target, kRunTasks, 0, 0);
}

Status Win32Runtime::run(RuntimeEvents& events) {
  events_ = &events;
  if (Status s = ensure_message_window(); !s) return s;
  startup_step_done("hidden window made");
  trays_->set_events(&events);
  main_thread_ = GetCurrentThreadId();

  loop_running_ = true;
  if (Status s = events.on_ready(); !s) {
    loop_running_ = false;
    return s;
  }
  int code = 0;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      code = static_cast<int>(msg.wParam);
      break;
    }
    if (got == -1) {
      code = 1;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  loop_running_ = false;
  events.on_loop_ended(code);
  end_process(code);
}

void Win32Runtime::request_exit(int code) {
  if (loop_running_) {
    if (GetCurrentThreadId() == main_thread_) {
      PostQuitMessage(code);
      return;
    }
    if (HWND target = post_target_; target && PostMessageW(target, kExitRequest, static_cast<WPARAM>(code), 0)) return;
  }
  // Nothing will take the request any more: the clean-up now, then the end.
  if (events_) events_->on_loop_ended(code);
  end_process(code);
}

void Win32Runtime::end_process(int code) {
  // The C streams only: the C++ ones would link the library's whole locale machinery into
  // a program that never writes to them.
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(code));
}

}  // namespace appshell::win32
