/*
 * Assembles the program's description from compiled-in constants: settings, package details built
 * from the parsed version, the default window icon, the page permission set, the embedded assets
 * and three page scripts. The version is checked at compile time by the static_assert and again at
 * run time, because build_app_context_with_version can be given any text. Either run-time failure
 * prints its reason and yields no context.
 */
#include "config/app_context.hpp"

#include <cstdio>
#include <memory>

#include "appshell/page_scripts.hpp"
#include "appshell/semver.hpp"
#include "appshell/startup_steps.hpp"
#include "config/content_security_policy.hpp"
#include "config/default_window_icon.hpp"
#include "config/permission_set.hpp"

namespace quenloft {

// A malformed version must not even build.
static_assert(appshell::parse_semver(kVersionText).ok, "the program's version must be a semantic version");

namespace {

constexpr std::string_view kAuthors = "Ardello";
constexpr std::string_view kDescription = "One-click shutdown: click the tray icon to shut down your PC";
constexpr std::string_view kPackageName = "tolvane-pc";

}  // namespace

std::optional<appshell::AppContext> build_app_context(appshell::AssetTable assets) {
  return build_app_context_with_version(assets, kVersionText);
}

std::optional<appshell::AppContext> build_app_context_with_version(appshell::AssetTable assets,
                                                                   std::string_view version_text) {
  appshell::AppSettings settings;
  settings.frontend_folder = "../src";
  settings.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                           "icons/icon.ico"};
  settings.product_name = std::string(kProductName);
  settings.version = std::string(version_text);
  settings.identifier = std::string(kIdentifier);
  settings.global_page_api = true;
  settings.content_security_policy = std::string(kContentSecurityPolicy);

  // The asset table is boxed with the default operations, so the context owns it through a
  // unique_ptr.
  auto boxed = std::make_unique<appshell::EmbeddedAssets>(
      appshell::EmbeddedAssets{assets, appshell::default_asset_operations()});

  // The version's pre-release and build parts are views into the parsed text, so the text
  // parsed is one that outlives the description (static data), not a temporary copy.
  auto version = appshell::parse_semver_checked(version_text);
  if (!version) {
    std::fprintf(stderr, "failed to parse the application version: %s\n", version.error().description.c_str());
    return std::nullopt;
  }

  // The package details take the parsed version value together with the file's fixed author,
  // description and package-name views.
  appshell::PackageDetails package{std::string(kProductName), version.value(), kAuthors, kDescription, kPackageName};

  auto access_list = build_page_permission_set();
  if (!access_list) {
    std::fprintf(stderr, "failed to build the page's permission set: %s\n", access_list.error().description.c_str());
    return std::nullopt;
  }
  // This is marked only after the permission set has been built, so a run that fails earlier
  // records no such step.
  appshell::startup_step_done("permission set built");

  // The context is only filled in once both checks have passed; a failure returns before any field
  // is set.
  appshell::AppContext context;
  context.settings = std::move(settings);
  context.package_details = std::move(package);
  context.default_window_icon =
      appshell::ImageRef{kDefaultWindowIconRgba, kDefaultWindowIconWidth, kDefaultWindowIconHeight};
  context.access_list = std::move(access_list.value());
  context.assets = std::move(boxed);
  context.global_page_scripts = std::vector<std::string_view>{
      appshell::page_scripts::page_interface(), appshell::page_scripts::autostart(), appshell::page_scripts::opener()};
  return context;
}

}  // namespace quenloft
