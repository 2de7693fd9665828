#pragma once
// The named mutex a first instance owns for as long as it runs (kept in managed state).

#include <windows.h>

#include "appshell/win32/handles.hpp"

namespace quenloft {

class InstanceMutex {
 public:
  // Null when the mutex could not be made: the process still runs as the first instance.
  explicit InstanceMutex(HANDLE handle) : handle_(appshell::win32::own_handle(handle)) {}

  // Gives up ownership and the handle. Called on the main thread, which owns the mutex.
  void release() {
    ReleaseMutex(handle_.get());
    handle_.reset();
  }

  HANDLE handle() const { return handle_.get(); }

 private:
  appshell::win32::UniqueHandle handle_;
};

}  // namespace quenloft
