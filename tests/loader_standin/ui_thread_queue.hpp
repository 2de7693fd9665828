#pragma once
// Work handed to the thread that created the environment (the program's UI thread), run from
// its message loop: the way the runtime delivers completions and events, never on another
// thread and never inside the call that caused them.

#include <windows.h>

#include <functional>

namespace quenloft::standin {

class UiThreadQueue {
 public:
  // Made on the UI thread; a message-only window of that thread carries the work.
  UiThreadQueue();
  ~UiThreadQueue();
  UiThreadQueue(const UiThreadQueue&) = delete;
  UiThreadQueue& operator=(const UiThreadQueue&) = delete;

  bool ok() const { return window_ != nullptr; }
  bool on_ui_thread() const { return GetCurrentThreadId() == thread_; }

  // From any thread. False (and the work dropped) once the window is gone.
  bool post(std::function<void()> work) const;

 private:
  HWND window_ = nullptr;
  DWORD thread_ = 0;
};

}  // namespace quenloft::standin
