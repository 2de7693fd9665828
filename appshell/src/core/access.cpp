/*
 * Decides whether a caller may run a command by matching the resolved grants against where the
 * call comes from, then builds the scope it runs under. decide lets any admitting deny grant
 * refuse first, then returns the admitting allow grants; scope_for joins the plugin's global scope
 * with the command scopes those grants name.
 */
#include "appshell/access.hpp"

#include <algorithm>

namespace appshell {
namespace {

bool any_matches(const std::vector<WildcardPattern>& patterns, std::string_view text) {
  return std::ranges::any_of(patterns, [&](const WildcardPattern& p) { return p.matches(text); });
}

bool admits(const AccessGrant& grant, const AccessList::Caller& caller) {
  // A local grant admits only local callers; a remote grant needs a non-local caller whose page
  // URL matches its pattern, so a remote grant without a pattern admits nobody.
  const bool origin_fits = grant.origin.is_local() ? caller.local
                                                   : !caller.local && grant.origin.url_pattern &&
                                                         grant.origin.url_pattern->matches(caller.page_url);
  // A match in either label list is enough; an empty list matches nothing.
  return origin_fits &&
         (any_matches(grant.webviews, caller.webview_label) || any_matches(grant.windows, caller.window_label));
}

}  // namespace

std::string not_allowed_by_acl(std::string_view command_key) {
  return "Command " + std::string(command_key) + " not allowed by ACL";
}

bool AccessList::is_checked(std::string_view command_key, const Caller& caller) const {
  // A local call to a command outside any plugin goes unchecked unless the app has its own
  // manifest.
  return command_key.starts_with("plugin:") || resolved_.app_manifest_present || !caller.local;
}

std::optional<std::vector<const AccessGrant*>> AccessList::decide(std::string_view command_key,
                                                                  const Caller& caller) const {
  const std::string key(command_key);
  // One admitting deny grant refuses the call, even when an allow grant also admits it.
  if (auto denied = resolved_.denied_commands.find(key); denied != resolved_.denied_commands.end()) {
    for (const AccessGrant& grant : denied->second) {
      if (admits(grant, caller)) return std::nullopt;
    }
  }
  auto allowed = resolved_.allowed_commands.find(key);
  if (allowed == resolved_.allowed_commands.end()) return std::nullopt;
  std::vector<const AccessGrant*> admitting;
  for (const AccessGrant& grant : allowed->second) {
    if (admits(grant, caller)) admitting.push_back(&grant);
  }
  if (admitting.empty()) return std::nullopt;
  // The pointers point into resolved_ and stay valid only while that is unchanged.
  return admitting;
}

Scope AccessList::scope_for(std::string_view plugin, const std::vector<const AccessGrant*>& grants) const {
  Scope scope;
  if (auto global = resolved_.global_scopes.find(std::string(plugin)); global != resolved_.global_scopes.end()) {
    scope = global->second;
  }
  for (const AccessGrant* grant : grants) {
    if (!grant->scope_id) continue;
    if (auto s = resolved_.command_scopes.find(*grant->scope_id); s != resolved_.command_scopes.end()) {
      // Entries are appended without removing duplicates; scope ids with no entry add nothing.
      scope.allow.insert(scope.allow.end(), s->second.allow.begin(), s->second.allow.end());
      scope.deny.insert(scope.deny.end(), s->second.deny.begin(), s->second.deny.end());
    }
  }
  return scope;
}

}  // namespace appshell
