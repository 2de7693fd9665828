/*
 * Maps a window spec's flags to Win32 style bits. A decorated window that is not resizable loses
 * its sizing frame and maximize box but keeps the rest of the overlapped frame.
 */
#include "win32/window_styles.hpp"

namespace appshell::win32 {

WindowStyles styles_for(const WindowSpec& spec) {
  WindowStyles s;
  if (spec.decorations) {
    s.style = WS_OVERLAPPEDWINDOW;
    if (!spec.resizable) s.style &= ~static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX);
  } else {
    s.style = WS_POPUP;
  }
  s.style |= WS_CLIPCHILDREN;
  if (spec.always_on_top) s.ex_style |= WS_EX_TOPMOST;
  if (spec.skip_taskbar) s.ex_style |= WS_EX_TOOLWINDOW;
  return s;
}

}  // namespace appshell::win32
