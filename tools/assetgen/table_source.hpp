#pragma once
// The generated table written out as one C++ source file of static data.

#include <string>
#include <string_view>

#include "generated_table.hpp"

namespace assetgen {

// A source that defines `appshell::AssetTable <function>()` (a qualified name such as
// "quenloft::embedded_asset_table") returning the table, its fields pointing at constexpr
// arrays of the same file.
std::string table_source(const GeneratedTable& table, std::string_view function);

}  // namespace assetgen
