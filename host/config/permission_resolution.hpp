#pragma once
// Turning granted permission identifiers into the access list's resolved form: command keys
// with their grants, and the scopes of the plugins.

#include <string_view>
#include <vector>

#include "appshell/access.hpp"
#include "appshell/permissions.hpp"
#include "appshell/result.hpp"

namespace quenloft {

// What one capability grants, to local pages only. A permission is written
// "manifest:identifier", the identifier naming a rule or a group of that manifest
// ("core:event:default" is the default group of "core:event").
struct Capability {
  std::vector<std::string_view> windows;      // window label patterns
  std::vector<std::string_view> permissions;  // granted in this order
};

// Each time a rule is reached, every command it names gets one more grant of its own, so a
// group granted twice leaves its commands with two equal grants. Fails for a window
// pattern that does not parse and for a permission no manifest defines.
appshell::Result<appshell::ResolvedAccess> resolve_capability(const appshell::ManifestMap& manifests,
                                                              const Capability& capability);

}  // namespace quenloft
