#pragma once
// The permission manifests of the shell's page commands: for every command an allow rule
// and a deny rule, and per manifest one "default" group. The page's permission set is
// resolved from these groups (permission_set.hpp).

#include <string>
#include <string_view>

#include "appshell/permissions.hpp"

namespace quenloft {

// The rule names of a command: "allow-" / "deny-" and the command with "_" turned into "-".
std::string allow_rule_for(std::string_view command);
std::string deny_rule_for(std::string_view command);

// The twelve manifests, keyed "autostart", "core", "core:app", ..., "opener".
appshell::ManifestMap build_permission_manifests();

}  // namespace quenloft
