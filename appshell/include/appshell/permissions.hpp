#pragma once
// Permission manifests: the vocabulary of permission identifiers for the shell's page
// commands. Carried by the access list; the decision itself uses the resolved grants.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appshell/json.hpp"

namespace appshell {

enum class Platform : std::uint8_t { Windows, Linux, MacOS, IOS, Android };

struct PermissionRule {
  std::string identifier;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<std::string> description;
  std::optional<std::vector<Json>> allowed_scope;
  std::optional<std::vector<Json>> denied_scope;
  std::optional<std::vector<Platform>> platforms;
  std::optional<std::uint64_t> version;  // never 0 when present
};

struct PermissionGroup {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;
};

struct PermissionManifest {
  std::optional<PermissionGroup> default_group;
  std::optional<Json> scope_schema;
  std::map<std::string, PermissionRule> rules;
  std::map<std::string, PermissionGroup> groups;
};

using ManifestMap = std::map<std::string, PermissionManifest>;

}  // namespace appshell
