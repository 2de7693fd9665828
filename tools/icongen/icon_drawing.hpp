#pragma once
// The program's icon as one resolution-independent drawing: a dark rounded tile with a red
// power symbol. Every icon file and the window icon's pixel array are rendered from it, so
// they cannot drift apart.

#include <cstdint>
#include <vector>

namespace icongen {

// Straight (not premultiplied) 8-bit RGBA, rows top to bottom, size * size * 4 bytes.
std::vector<std::uint8_t> render_icon(int size);

}  // namespace icongen
