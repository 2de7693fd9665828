/*
 * Turns a window spec's logical position and size into the physical origin, outer size and scale
 * used to create the window. The scale comes from the listed monitors, and the frame is added
 * using the same styles the window gets from styles_for, so outer and client sizes agree.
 */
#include "win32/window_placement.hpp"

#include <cmath>

namespace appshell::win32 {
namespace {

constexpr LogicalSize kDefaultInnerSize{800, 600};

// std::lround rounds halves away from zero: 100.5 becomes 101, while 800 logical at scale 1.25 is
// exactly 1000.
int to_physical(double logical, double scale) { return static_cast<int>(std::lround(logical * scale)); }

const ListedMonitor* primary_of(const std::vector<ListedMonitor>& monitors) {
  for (const ListedMonitor& m : monitors) {
    if (m.primary) return &m;
  }
  // With no monitor marked primary, the first listed one stands in; an empty list gives null, and
  // the caller then falls back to scale 1.0 and origin 0,0.
  return monitors.empty() ? nullptr : &monitors.front();
}

}  // namespace

WindowPlacement placement_for(const WindowSpec& spec, const WindowStyles& styles,
                              const std::vector<ListedMonitor>& monitors) {
  WindowPlacement p;
  const ListedMonitor* primary = primary_of(monitors);
  if (spec.position) {
    p.scale_factor = scale_for_logical_point(monitors, *spec.position);
    p.x = to_physical(spec.position->x, p.scale_factor);
    p.y = to_physical(spec.position->y, p.scale_factor);
  } else {
    p.scale_factor = primary ? primary->monitor.scale_factor : 1.0;
    if (!spec.decorations) {
      p.x = primary ? primary->monitor.position.x : 0;
      p.y = primary ? primary->monitor.position.y : 0;
    }
  }
  const LogicalSize inner = spec.inner_size.value_or(kDefaultInnerSize);
  RECT r{0, 0, to_physical(inner.width, p.scale_factor), to_physical(inner.height, p.scale_factor)};
  // Only a decorated window gets a frame, added at the chosen scale's DPI: scale 1.5 gives 144, so
  // the outer rectangle grows past the client one.
  if (spec.decorations) {
    AdjustWindowRectExForDpi(&r, styles.style, FALSE, styles.ex_style,
                             static_cast<UINT>(std::lround(p.scale_factor * 96.0)));
  }
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  return p;
}

}  // namespace appshell::win32
