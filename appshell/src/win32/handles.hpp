#pragma once
// Owning wrappers for the Win32 handles the runtime keeps: each is released once, by the
// function that matches how it was made.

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
using UniqueHandle = std::unique_ptr<void, HandleDeleter<HANDLE, &CloseHandle>>;

}  // namespace appshell::win32
