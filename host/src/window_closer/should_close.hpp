#pragma once
// Which top-level windows the window closer asks to close.

#include <windows.h>

namespace quenloft {

// True for an ordinary window of another program: not owned (a dialog goes with its
// owner), visible, titled, not cloaked, not the taskbar or the desktop, and not of the
// process `own_process_id` or of a process it started.
bool should_close(HWND window, DWORD own_process_id);

}  // namespace quenloft
