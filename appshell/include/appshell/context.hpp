#pragma once
// The application description: everything the shell has to know about the program,
// compiled in and handed to the shell when the application is built.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/access.hpp"
#include "appshell/assets.hpp"
#include "appshell/image.hpp"
#include "appshell/json.hpp"
#include "appshell/semver.hpp"

namespace appshell {

// A window the description declares for the shell to create at start. This program
// declares none; the type exists so that the setting has its place.
struct WindowConfig {
  std::string label;
  std::string url;
};

struct TrayConfig {
  std::string icon_path;
  std::optional<std::string> tooltip;
};

struct AppSettings {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string frontend_folder;
  std::vector<std::string> bundle_icons;
  std::vector<WindowConfig> windows;
  std::optional<TrayConfig> tray;
  std::optional<std::string> content_security_policy;
  bool global_page_api = false;
  std::map<std::string, Json> plugin_settings;
};

struct PackageDetails {
  std::string name;
  SemVer version;
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct AppContext {
  AppSettings settings;
  PackageDetails package_details;
  std::optional<std::vector<std::uint8_t>> app_icon;
  std::optional<ImageRef> default_window_icon;
  std::optional<ImageRef> tray_icon;
  AccessList access_list;
  std::unique_ptr<EmbeddedAssets> assets;
  std::optional<std::vector<std::string_view>> global_page_scripts;
};

}  // namespace appshell
