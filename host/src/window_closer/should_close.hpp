#pragma once
// Which top-level windows the window closer asks to close.

#include <windows.h>

#include <unordered_set>

namespace quenloft {

// True for an ordinary window of another program: not owned (a dialog goes with its
// owner), visible, titled, not cloaked, not the taskbar or the desktop, and of none of the
// `kept` processes (kept_processes: the program and its web view's browser).
bool should_close(HWND window, const std::unordered_set<DWORD>& kept);

}  // namespace quenloft
