#pragma once
// The display monitors as the system lists them, with each one's scale factor.

#include <vector>

#include "appshell/geometry.hpp"
#include "appshell/monitor.hpp"
#include "appshell/result.hpp"

namespace appshell::win32 {

struct ListedMonitor {
  Monitor monitor;
  bool primary = false;
};

Result<std::vector<ListedMonitor>> list_monitors();

// The scale factor that turns `point` into physical pixels: that of the monitor whose logical
// rectangle holds it, else the primary's, else 1.0.
double scale_for_logical_point(const std::vector<ListedMonitor>& monitors, LogicalPosition point);

}  // namespace appshell::win32
