#include "icon_drawing.hpp"

#include <algorithm>
#include <cmath>

namespace icongen {
namespace {

// The drawing is laid out on a 32-unit grid: at 32 px one unit is one pixel, which keeps
// the window icon's strokes on whole pixels where that matters (the bar).
constexpr double kGrid = 32.0;

struct Rgb {
  double r, g, b;
};

// Tile: the whole square, corners rounded enough that a corner pixel stays empty at 32 px.
constexpr double kTileRadius = 6.0;
constexpr Rgb kTileTop{86, 87, 94};
constexpr Rgb kTileInside{28, 28, 35};
// The light top edge fades into the body over this many units.
constexpr double kTileShadeDepth = 12.0;

// Ring: outer edge 16 units across, open at the top where the bar passes through.
constexpr double kRingCx = 16.0, kRingCy = 15.4;
constexpr double kRingOuter = 8.0, kRingWidth = 2.5;
constexpr double kRingGapHalfWidth = 2.3;
constexpr double kRingCornerRadius = 0.4;
constexpr Rgb kRed{255, 68, 57};

// Bar: two units wide, round-ended.
constexpr double kBarLeft = 15.0, kBarRight = 17.0, kBarTop = 5.0, kBarBottom = 15.0;
constexpr Rgb kWhite{255, 255, 255};

bool inside_rounded_rect(double x, double y, double left, double top, double right, double bottom, double radius) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const double cx = std::clamp(x, left + radius, right - radius);
  const double cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The ring as a signed distance (negative inside): the annulus intersected with the region
// beside the opening, its four cut corners rounded off.
bool inside_ring(double x, double y) {
  const double dx = x - kRingCx;
  const double dy = y - kRingCy;
  const double half_width = kRingWidth / 2;
  const double annulus = std::abs(std::hypot(dx, dy) - (kRingOuter - half_width)) - half_width;
  // The opening is a straight cut above the centre, so the gap beside the bar keeps one
  // width all the way down; below the centre nothing is cut.
  const double cut = dy < 0 ? kRingGapHalfWidth - std::abs(dx) : -kGrid;
  const double a = annulus + kRingCornerRadius;
  const double b = cut + kRingCornerRadius;
  const double outside = std::hypot(std::max(a, 0.0), std::max(b, 0.0));
  return outside + std::min(std::max(a, b), 0.0) - kRingCornerRadius <= 0;
}

Rgb tile_colour(double y) {
  const double t = std::clamp(y / kTileShadeDepth, 0.0, 1.0);
  const double s = t * t * (3 - 2 * t);  // smooth, so the fade shows no band
  return {kTileTop.r + (kTileInside.r - kTileTop.r) * s, kTileTop.g + (kTileInside.g - kTileTop.g) * s,
          kTileTop.b + (kTileInside.b - kTileTop.b) * s};
}

// Colour of the drawing at one point; alpha is 0 or 1 since every shape is opaque.
struct BarEdges {
  double left, right;
};

// The bar's sides sit on pixel edges at every size (at least one pixel wide), so the thin
// stroke stays crisp in the small icons instead of smearing over two half-lit columns.
BarEdges snapped_bar(int size) {
  const double px_per_unit = size / kGrid;
  const double left = std::round(kBarLeft * px_per_unit);
  const double width = std::max(1.0, std::round((kBarRight - kBarLeft) * px_per_unit));
  return {left / px_per_unit, (left + width) / px_per_unit};
}

bool sample(double x, double y, const BarEdges& bar, Rgb& out) {
  const double bar_radius = (bar.right - bar.left) / 2;
  if (inside_rounded_rect(x, y, bar.left, kBarTop, bar.right, kBarBottom, bar_radius)) {
    out = kWhite;
  } else if (inside_ring(x, y)) {
    out = kRed;
  } else if (inside_rounded_rect(x, y, 0, 0, kGrid, kGrid, kTileRadius)) {
    out = tile_colour(y);
  } else {
    return false;
  }
  return true;
}

std::uint8_t to_byte(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::vector<std::uint8_t> render_icon(int size) {
  // Box-filtered supersampling: plenty of coverage levels at small sizes, where each pixel
  // counts, and fewer where pixels are already small against the shapes.
  const int ss = size <= 64 ? 16 : size <= 256 ? 8 : 4;
  const double unit = kGrid / size;
  const BarEdges bar = snapped_bar(size);
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      double r = 0;
      double g = 0;
      double b = 0;
      double a = 0;  // premultiplied sums
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const double x = (px + (sx + 0.5) / ss) * unit;
          const double y = (py + (sy + 0.5) / ss) * unit;
          Rgb c{};
          if (sample(x, y, bar, c)) {
            r += c.r, g += c.g, b += c.b, a += 1;
          }
        }
      }
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
      if (a > 0) {
        out[0] = to_byte(r / a), out[1] = to_byte(g / a), out[2] = to_byte(b / a);
        out[3] = to_byte(255.0 * a / (ss * ss));
      }
    }
  }
  return rgba;
}

}  // namespace icongen
