/*
 * Resolves a capability's permission references against the manifests into one ResolvedAccess.
 * Each reference is split into a manifest key and an identifier, groups are expanded recursively,
 * and every rule reached adds its commands and scopes. Resolver accumulates across all grants, and
 * take moves the result out, so it is called once at the end. The first failure stops resolution
 * and is returned unchanged.
 */
#include "config/permission_resolution.hpp"

#include <string>

namespace quenloft {
namespace {

// Groups name groups of other manifests; deeper than this can only be a cycle.
constexpr int kMaxGroupDepth = 8;

class Resolver {
 public:
  Resolver(const appshell::ManifestMap& manifests, const Capability& capability)
      : manifests_(manifests), capability_(capability) {}

  appshell::Status grant(std::string_view reference, int depth = 0) {
    // The split is at the last colon so that manifest keys may hold colons: "a:b:c" gives key
    // "a:b" and identifier "c".
    const auto colon = reference.rfind(':');
    if (colon == std::string_view::npos)
      return appshell::make_error("permission without a manifest: " + std::string(reference));
    return grant(reference.substr(0, colon), reference.substr(colon + 1), depth);
  }

  appshell::ResolvedAccess take() { return std::move(resolved_); }

 private:
  appshell::Status grant(std::string_view manifest_key, std::string_view identifier, int depth) {
    const std::string reference = std::string(manifest_key) + ":" + std::string(identifier);
    // Depth counts group nesting. A reference reached through more than eight nested groups fails,
    // which also ends any cycle between groups.
    if (depth > kMaxGroupDepth) return appshell::make_error("permission groups nested too deeply at " + reference);
    const auto manifest = manifests_.find(std::string(manifest_key));
    if (manifest == manifests_.end()) return appshell::make_error("no permission manifest for " + reference);
    const appshell::PermissionManifest& m = manifest->second;

    const appshell::PermissionGroup* group = nullptr;
    // "default" means the manifest's default group when it has one; otherwise it is looked up
    // among the named groups and then the rules, like any identifier. A group shadows a rule of
    // the same name.
    if (identifier == "default" && m.default_group) {
      group = &*m.default_group;
    } else if (auto named = m.groups.find(std::string(identifier)); named != m.groups.end()) {
      group = &named->second;
    }
    if (group) {
      for (const std::string& member : group->members) {
        // A member without a colon is resolved in the same manifest; a member with a colon is a
        // full reference, possibly into another manifest.
        appshell::Status s =
            member.find(':') == std::string::npos ? grant(manifest_key, member, depth + 1) : grant(member, depth + 1);
        if (!s) return s;
      }
      return {};
    }
    if (auto rule = m.rules.find(std::string(identifier)); rule != m.rules.end())
      return apply(manifest_key, rule->second);
    return appshell::make_error("unknown permission " + reference);
  }

  appshell::Status apply(std::string_view manifest_key, const appshell::PermissionRule& rule) {
    std::string_view plugin = manifest_key;
    // A key such as "core:event" becomes plugin "event", so its commands are keyed
    // "plugin:event|<command>" and its scopes are stored under "event".
    if (plugin.starts_with("core:")) plugin.remove_prefix(5);
    const std::string prefix = "plugin:" + std::string(plugin) + "|";
    for (const auto& [commands, into] : {std::pair{&rule.allowed_commands, &resolved_.allowed_commands},
                                         std::pair{&rule.denied_commands, &resolved_.denied_commands}}) {
      for (const std::string& command : *commands) {
        auto made = local_grant();
        if (!made) return made.error();
        (*into)[prefix + command].push_back(std::move(made.value()));
      }
    }
    // Scopes are merged per plugin and appended in grant order; duplicates are kept.
    if (rule.allowed_scope || rule.denied_scope) {
      appshell::Scope& scope = resolved_.global_scopes[std::string(plugin)];
      if (rule.allowed_scope)
        scope.allow.insert(scope.allow.end(), rule.allowed_scope->begin(), rule.allowed_scope->end());
      if (rule.denied_scope) scope.deny.insert(scope.deny.end(), rule.denied_scope->begin(), rule.denied_scope->end());
    }
    return {};
  }

  // Every grant parses its own patterns, so no two grants share state.
  appshell::Result<appshell::AccessGrant> local_grant() const {
    appshell::AccessGrant grant;
    for (std::string_view window : capability_.windows) {
      auto pattern = appshell::WildcardPattern::parse(window);
      if (!pattern)
        return appshell::make_error("window pattern of the page's permissions: " + pattern.error().description);
      grant.windows.push_back(std::move(pattern.value()));
    }
    return grant;
  }

  const appshell::ManifestMap& manifests_;
  const Capability& capability_;
  appshell::ResolvedAccess resolved_;
};

}  // namespace

appshell::Result<appshell::ResolvedAccess> resolve_capability(const appshell::ManifestMap& manifests,
                                                              const Capability& capability) {
  Resolver resolver(manifests, capability);
  for (std::string_view permission : capability.permissions) {
    if (appshell::Status s = resolver.grant(permission); !s) return s.error();
  }
  return resolver.take();
}

}  // namespace quenloft
