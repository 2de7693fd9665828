#pragma once

#include <windows.h>

#include "appshell/window.hpp"

namespace appshell::win32 {

struct WindowStyles {
  DWORD style = 0;
  DWORD ex_style = 0;
};

// A borderless popup unless decorated; never WS_EX_NOACTIVATE, so that the window can still
// be activated and take the keyboard focus. Not visible: showing is a step of its own.
// Transparency is the engine's to make (WebviewEngine::make_transparent).
WindowStyles styles_for(const WindowSpec& spec);

}  // namespace appshell::win32
