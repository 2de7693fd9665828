#pragma once
// The access list: which of the shell's own commands a page may call, from which window
// and origin, and the scopes the granted commands work within.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/json.hpp"
#include "appshell/permissions.hpp"
#include "appshell/wildcard.hpp"

namespace appshell {

// Where the calling page comes from: the shell's own asset protocol (local) or elsewhere.
struct Origin {
  enum class Kind : std::uint8_t { Local, Remote } kind = Kind::Local;
  std::optional<WildcardPattern> url_pattern;  // remote grants only: the page URLs admitted
  bool is_local() const { return kind == Kind::Local; }
};

struct AccessGrant {
  std::optional<std::uint64_t> scope_id;
  std::vector<WildcardPattern> windows;
  std::vector<WildcardPattern> webviews;
  Origin origin;
};

struct Scope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct ResolvedAccess {
  std::map<std::string, std::vector<AccessGrant>> allowed_commands;
  std::map<std::string, std::vector<AccessGrant>> denied_commands;
  std::map<std::uint64_t, Scope> command_scopes;
  std::map<std::string, Scope> global_scopes;
  bool app_manifest_present = false;
};

class AccessList {
 public:
  AccessList() = default;
  AccessList(ManifestMap manifests, ResolvedAccess resolved)
      : manifests_(std::move(manifests)), resolved_(std::move(resolved)) {}

  const ManifestMap& manifests() const { return manifests_; }
  const ResolvedAccess& resolved() const { return resolved_; }

  // The page making a call, as the shell knows it from the web view (never from the page).
  struct Caller {
    std::string_view window_label;
    std::string_view webview_label;
    std::string_view page_url;
    bool local = false;
  };

  // The grants that admit `command_key` for this caller; nullopt means refused.
  std::optional<std::vector<const AccessGrant*>> decide(std::string_view command_key, const Caller& caller) const;

  // Whether a call of `command_key` is subject to the decision at all: shell commands
  // always are; the program's own commands only with an app manifest or from a remote page.
  bool is_checked(std::string_view command_key, const Caller& caller) const;

  // The scope a granted command of `plugin` works within: its global scope plus the command
  // scopes named by the admitting grants.
  Scope scope_for(std::string_view plugin, const std::vector<const AccessGrant*>& grants) const;

 private:
  ManifestMap manifests_;
  ResolvedAccess resolved_;
};

// The refusal text a page receives for a call the access list does not admit.
std::string not_allowed_by_acl(std::string_view command_key);

}  // namespace appshell
