#include "window_closer/window_closer.hpp"

#include "window_closer/should_close.hpp"

namespace quenloft {

void close_all_open_windows() {
  // A FALSE result means the walk stopped early; there is nothing better to do than stop.
  (void)EnumWindows(close_window_callback, static_cast<LPARAM>(GetCurrentProcessId()));
}

BOOL CALLBACK close_window_callback(HWND window, LPARAM own_process_id) {
  if (should_close(window, static_cast<DWORD>(own_process_id))) {
    (void)PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return TRUE;
}

}  // namespace quenloft
