/*
 * Lists the display monitors with each one's physical bounds, work area, effective-DPI scale and
 * primary flag. It also finds the scale for a point given in logical coordinates. list_monitors
 * fills a vector through the EnumDisplayMonitors callback collect, and scale_for_logical_point
 * searches that vector.
 */
#include "win32/monitors.hpp"

#include <windows.h>
#include <shellscalingapi.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

double scale_of(HMONITOR monitor) {
  UINT dpi_x = 0;
  UINT dpi_y = 0;
  // A failed query or a zero DPI falls back to 1.0, so the scale is never zero. For example, 144
  // DPI gives 1.5.
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y)) || dpi_x == 0) return 1.0;
  return dpi_x / 96.0;
}

PhysicalRect rect_of(const RECT& r) {
  // Width and height come from the edges. For example, left -1920 and right 0 give a width of
  // 1920.
  return {{r.left, r.top},
          {static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)}};
}

BOOL CALLBACK collect(HMONITOR handle, HDC, LPRECT, LPARAM param) {
  auto& out = *reinterpret_cast<std::vector<ListedMonitor>*>(param);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(handle, &info)) return TRUE;  // gone while we listed: skip it
  const PhysicalRect bounds = rect_of(info.rcMonitor);
  ListedMonitor listed;
  listed.monitor.name = from_wide(info.szDevice);
  listed.monitor.position = bounds.position;
  listed.monitor.size = bounds.size;
  listed.monitor.work_area = rect_of(info.rcWork);
  listed.monitor.scale_factor = scale_of(handle);
  listed.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
  out.push_back(std::move(listed));
  return TRUE;
}

}  // namespace

Result<std::vector<ListedMonitor>> list_monitors() {
  std::vector<ListedMonitor> monitors;
  if (!EnumDisplayMonitors(nullptr, nullptr, &collect, reinterpret_cast<LPARAM>(&monitors))) {
    return last_error("EnumDisplayMonitors");
  }
  return monitors;
}

double scale_for_logical_point(const std::vector<ListedMonitor>& monitors, LogicalPosition point) {
  for (const ListedMonitor& m : monitors) {
    const double s = m.monitor.scale_factor;
    // Each physical rectangle is divided by its own monitor's scale, so position 2880 at scale 1.5
    // gives a left edge of 1920. The right and bottom edges are exclusive.
    const double left = m.monitor.position.x / s;
    const double top = m.monitor.position.y / s;
    const double right = left + m.monitor.size.width / s;
    const double bottom = top + m.monitor.size.height / s;
    if (point.x >= left && point.x < right && point.y >= top && point.y < bottom) return s;
  }
  for (const ListedMonitor& m : monitors) {
    if (m.primary) return m.monitor.scale_factor;
  }
  return 1.0;
}

}  // namespace appshell::win32
