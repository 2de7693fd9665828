#pragma once
// Asking the ordinary top-level windows of other programs to close, the way the Close item
// of a window's system menu does. Each program answers in its own way and time; nothing
// here looks at whether a window closed.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace quenloft {

// Walks every top-level window with close_window_callback, keeping the windows of this
// process and of `browser_process` (the web view's browser) with its children, as one
// process snapshot taken first finds them. A failed walk is ignored: the command always
// succeeds.
void close_all_open_windows(std::optional<std::uint32_t> browser_process);

// For EnumWindows: `kept` points to the std::unordered_set<DWORD> of the processes whose
// windows stay. Posts WM_SYSCOMMAND/SC_CLOSE to a window that should_close admits (never
// sends, so no window can hold the walk up) and returns TRUE for every window.
BOOL CALLBACK close_window_callback(HWND window, LPARAM kept);

}  // namespace quenloft
