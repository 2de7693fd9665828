/*
 * Resolves the fixed overlay capability against freshly built manifests and hands both to one
 * access list; a resolution failure is returned unchanged.
 */
#include "config/permission_set.hpp"

#include "config/permission_manifests.hpp"

namespace quenloft {

Capability overlay_capability() { return {{"overlay-main"}, {"core:default", "opener:default", "core:event:default"}}; }

appshell::Result<appshell::AccessList> build_page_permission_set() {
  appshell::ManifestMap manifests = build_permission_manifests();
  auto resolved = resolve_capability(manifests, overlay_capability());
  if (!resolved) return resolved.error();
  resolved->app_manifest_present = false;
  return appshell::AccessList(std::move(manifests), std::move(resolved.value()));
}

}  // namespace quenloft
