#include "window_closer/window_closer.hpp"

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "window_closer/process_tree.hpp"
#include "window_closer/should_close.hpp"

namespace quenloft {

void close_all_open_windows(std::optional<std::uint32_t> browser_process) {
  const std::unordered_set<DWORD> kept =
      kept_processes(take_process_snapshot(), GetCurrentProcessId(),
                     browser_process ? std::optional<DWORD>(static_cast<DWORD>(*browser_process)) : std::nullopt);
  // A FALSE result means the walk stopped early; there is nothing better to do than stop.
  if (!EnumWindows(close_window_callback, reinterpret_cast<LPARAM>(&kept))) {
    appshell::win32::report_ignored(appshell::win32::last_error("EnumWindows"));
  }
}

BOOL CALLBACK close_window_callback(HWND window, LPARAM kept) {
  if (should_close(window, *reinterpret_cast<const std::unordered_set<DWORD>*>(kept))) {
    // A window that went away meanwhile, or whose program refuses the message, stays.
    if (!PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0)) {
      appshell::win32::report_ignored(appshell::win32::last_error("PostMessageW(WM_SYSCOMMAND, SC_CLOSE)"));
    }
  }
  return TRUE;
}

}  // namespace quenloft
