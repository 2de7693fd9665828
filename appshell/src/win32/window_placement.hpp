#pragma once
// Logical geometry of a window spec turned into the physical rectangle CreateWindowExW takes.

#include <windows.h>

#include <vector>

#include "appshell/window.hpp"
#include "win32/monitors.hpp"
#include "win32/window_styles.hpp"

namespace appshell::win32 {

struct WindowPlacement {
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  int width = 0;  // the outer size: the client size plus the frame, if any
  int height = 0;
  double scale_factor = 1.0;
};

// Position and inner size are multiplied by the scale factor of the monitor that holds the
// logical position (the primary's without a position). Without a size the window gets
// 800 x 600 logical; without a position a decorated window goes where the system puts it and
// a popup to the primary monitor's corner.
WindowPlacement placement_for(const WindowSpec& spec, const WindowStyles& styles,
                              const std::vector<ListedMonitor>& monitors);

}  // namespace appshell::win32
