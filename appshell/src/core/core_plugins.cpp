#include "core/core_plugins.hpp"

#include <array>

#include "core/event_plugin.hpp"

namespace appshell {

std::span<const std::string_view> core_plugin_names() {
  static constexpr std::array<std::string_view, 9> kNames = {"path",      "event", "window", "webview", "app",
                                                             "resources", "image", "menu",   "tray"};
  return kNames;
}

std::vector<Plugin> core_plugins() {
  std::vector<Plugin> plugins;
  for (std::string_view name : core_plugin_names()) {
    // Of the core command sets only events are served to pages; the others' commands
    // answer "not found" once the access list has let them through.
    plugins.push_back(name == "event" ? event_plugin() : Plugin{std::string(name), {}, {}, {}, {}});
  }
  return plugins;
}

}  // namespace appshell
