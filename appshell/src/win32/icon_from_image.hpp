#pragma once

#include "appshell/image.hpp"
#include "appshell/result.hpp"
#include "appshell/win32/handles.hpp"

namespace appshell::win32 {

// An icon of the image's size with its alpha channel (a 32-bit colour bitmap and an empty
// mask: where there is alpha, the mask is not used).
Result<UniqueIcon> icon_from_image(const Image& image);

}  // namespace appshell::win32
