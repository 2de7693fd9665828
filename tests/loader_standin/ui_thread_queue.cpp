#include "ui_thread_queue.hpp"

#include <memory>

namespace quenloft::standin {
namespace {

// A registered message, so that a window that happens to reuse a closed one's handle cannot
// take our pointer for one of its own messages.
UINT work_message() {
  static const UINT message = RegisterWindowMessageW(L"QuenloftStandinWork");
  return message;
}

LRESULT CALLBACK queue_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == work_message() && message != 0) {
    std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
    if (work && *work) (*work)();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HINSTANCE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&queue_window_proc), &module);
  return module;
}

const wchar_t* queue_window_class() {
  static const wchar_t* const name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = queue_window_proc;
    wc.hInstance = this_module();
    wc.lpszClassName = L"QuenloftStandinQueue";
    RegisterClassExW(&wc);
    return wc.lpszClassName;
  }();
  return name;
}

}  // namespace

UiThreadQueue::UiThreadQueue()
    : window_(
          CreateWindowExW(0, queue_window_class(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, this_module(), nullptr)),
      thread_(GetCurrentThreadId()) {}

UiThreadQueue::~UiThreadQueue() {
  if (!window_) return;
  // Only the owning thread may destroy the window; from elsewhere it is asked to close.
  if (on_ui_thread()) {
    // Work still queued is dropped, not run: what it holds is released here.
    MSG message;
    while (PeekMessageW(&message, window_, work_message(), work_message(), PM_REMOVE)) {
      delete reinterpret_cast<std::function<void()>*>(message.lParam);
    }
    DestroyWindow(window_);
  } else {
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

bool UiThreadQueue::post(std::function<void()> work) const {
  if (!window_ || work_message() == 0) return false;
  auto* moved = new std::function<void()>(std::move(work));
  if (PostMessageW(window_, work_message(), 0, reinterpret_cast<LPARAM>(moved))) return true;
  delete moved;
  return false;
}

}  // namespace quenloft::standin
