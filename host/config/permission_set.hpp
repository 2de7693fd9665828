#pragma once
// The page's permission set: what the overlay page may call of the shell's own commands,
// and which URLs it may open.

#include "appshell/access.hpp"
#include "appshell/result.hpp"
#include "config/permission_resolution.hpp"

namespace quenloft {

// The overlay window, local pages only: the core and opener default groups, and the event
// group a second time (its four commands so carry two equal grants; harmless, and kept so
// the set stays exactly what the page was written against).
Capability overlay_capability();

// The manifests and the overlay capability resolved from them, as one access list. The
// program ships no manifest for its own commands, so the shell hands a local page's own
// commands straight to the program.
appshell::Result<appshell::AccessList> build_page_permission_set();

}  // namespace quenloft
