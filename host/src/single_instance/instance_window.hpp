#pragma once
// The hidden window a first instance is found by, and through which later launches hand
// over. It lives on the main thread, so the shell's event loop delivers the hand-overs.

#include <windows.h>

#include <memory>

#include "appshell/app.hpp"
#include "appshell/win32/handles.hpp"
#include "single_instance/instance_names.hpp"
#include "single_instance/single_instance.hpp"

namespace quenloft {

// `dwData` of a WM_COPYDATA that carries a hand-over.
inline constexpr ULONG_PTR kForwardCopyDataTag = 1542;

// How long a later launch waits for the running instance to take its hand-over.
inline constexpr UINT kHandOverTimeoutMs = 10000;

// Attached to the window as its user data from WM_CREATE on; the window deletes it on
// WM_DESTROY.
struct InstanceWindowData {
  appshell::App app;
  SecondInstanceCallback callback;
};

// The instance window (kept in managed state), destroyed with its owner or by destroy();
// null when it could not be made.
class InstanceWindow {
 public:
  explicit InstanceWindow(HWND window) : window_(window) {}

  void destroy() { window_.reset(); }
  HWND handle() const { return window_.get(); }

 private:
  appshell::win32::UniqueHwnd window_;
};

LRESULT CALLBACK single_instance_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Registers the class and makes the window, on the calling thread. Neither step's failure
// stops anything: the result is then null and later launches run standalone.
HWND create_instance_window(const InstanceNames& names, std::unique_ptr<InstanceWindowData> data);

}  // namespace quenloft
