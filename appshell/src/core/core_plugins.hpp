#pragma once
#include <span>
#include <string_view>
#include <vector>

#include "appshell/plugin.hpp"

namespace appshell {

// The shell's own command sets, registered before any plugin of the program's.
std::span<const std::string_view> core_plugin_names();
std::vector<Plugin> core_plugins();

}  // namespace appshell
