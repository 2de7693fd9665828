#pragma once

#include <string>

#include "appshell/geometry.hpp"

namespace appshell {

struct Monitor {
  std::string name;
  PhysicalPosition position;  // top-left corner in virtual-screen coordinates
  PhysicalSize size;
  PhysicalRect work_area;
  double scale_factor = 1.0;  // physical pixels per logical pixel
};

}  // namespace appshell
