#pragma once
// Asking the ordinary top-level windows of other programs to close, the way the Close item
// of a window's system menu does. Each program answers in its own way and time; nothing
// here looks at whether a window closed.

#include <windows.h>

namespace quenloft {

// Walks every top-level window with close_window_callback and this process's id. A failed
// walk is ignored: the command always succeeds.
void close_all_open_windows();

// For EnumWindows: `own_process_id` carries the id of the process whose windows are kept.
// Posts WM_SYSCOMMAND/SC_CLOSE to a window that should_close admits (never sends, so no
// window can hold the walk up) and returns TRUE for every window.
BOOL CALLBACK close_window_callback(HWND window, LPARAM own_process_id);

}  // namespace quenloft
