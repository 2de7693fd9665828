#pragma once
// The table of the page files embedded in the program. Its definition is generated at build
// time from the front-end folder (see assets.cmake).

#include <appshell/assets.hpp>

namespace quenloft {

appshell::AssetTable embedded_asset_table();

}  // namespace quenloft
