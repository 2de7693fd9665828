#pragma once
// Which top-level windows the window closer asks to close.

#include <windows.h>
#include <dwmapi.h>

#include <unordered_set>

namespace quenloft {

// How the compositor is asked about a window: DwmGetWindowAttribute's shape.
using WindowAttributeQuery = decltype(&DwmGetWindowAttribute);

// The system's DwmGetWindowAttribute, from the system folder; null without one.
WindowAttributeQuery system_window_attribute_query();

// True for an ordinary window of another program: not owned (a dialog goes with its
// owner), visible, titled, not cloaked (as `query` answers DWMWA_CLOAKED; a null one or a
// failed query means not cloaked), not the taskbar or the desktop, and of none of the
// `kept` processes (kept_processes: the program and its web view's browser).
bool should_close(HWND window, const std::unordered_set<DWORD>& kept,
                  WindowAttributeQuery query = system_window_attribute_query());

}  // namespace quenloft
