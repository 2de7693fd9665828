#pragma once
#include "appshell/plugin.hpp"

namespace appshell {

// "plugin:event|listen", "unlisten", "emit" and "emit_to".
Plugin event_plugin();

}  // namespace appshell
