#pragma once
// Owning Win32 handles: each is released once, by the function that matches how it was
// made, when its owner goes.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace appshell::win32 {

template <class H, auto Release>
struct HandleDeleter {
  using pointer = H;
  void operator()(H h) const noexcept {
    if (h) Release(h);
  }
};

using UniqueHwnd = std::unique_ptr<std::remove_pointer_t<HWND>, HandleDeleter<HWND, &DestroyWindow>>;
using UniqueIcon = std::unique_ptr<std::remove_pointer_t<HICON>, HandleDeleter<HICON, &DestroyIcon>>;
using UniqueMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, HandleDeleter<HMENU, &DestroyMenu>>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, HandleDeleter<HBITMAP, &DeleteObject>>;
// Kernel handles (files, processes, threads, mutexes, events).
using UniqueHandle = std::unique_ptr<void, HandleDeleter<HANDLE, &CloseHandle>>;

// Win32 reports a failed open with NULL or with INVALID_HANDLE_VALUE, depending on the call;
// either becomes an empty owner, so that nothing ever closes INVALID_HANDLE_VALUE (which is
// also the pseudo handle of the current process).
inline UniqueHandle own_handle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return UniqueHandle();
  return UniqueHandle(handle);
}

}  // namespace appshell::win32
