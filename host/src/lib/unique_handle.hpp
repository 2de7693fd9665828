#pragma once
// Owning kernel handles: closed when the owner goes.

#include <windows.h>

#include <memory>

namespace quenloft {

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Win32 reports a failed open with NULL or with INVALID_HANDLE_VALUE, depending on the call.
inline UniqueHandle own_handle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return UniqueHandle();
  return UniqueHandle(handle);
}

}  // namespace quenloft
