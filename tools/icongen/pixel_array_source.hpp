#pragma once
// The C++ source of the window icon: the 32 x 32 pixels as constant data that the program
// references in place.

#include <cstdint>
#include <string>
#include <vector>

namespace icongen {

struct PixelArraySource {
  std::string header;  // default_window_icon.hpp
  std::string source;  // default_window_icon.cpp
};

PixelArraySource write_pixel_array_source(const std::vector<std::uint8_t>& rgba, int size);

}  // namespace icongen
