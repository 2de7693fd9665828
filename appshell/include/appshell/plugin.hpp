#pragma once
// Plugins extend the shell: a set-up step during the build, a hook for run events, page
// commands addressed as "plugin:<name>|<command>", and scripts for every page.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/invoke.hpp"
#include "appshell/result.hpp"
#include "appshell/run_event.hpp"

namespace appshell {

class App;

struct Plugin {
  std::string name;
  // Runs once, on the main thread, while the application is built, in registration order.
  std::function<Status(App&)> setup;
  std::function<void(const App&, const RunEvent&)> on_event;
  // Receives the plugin's calls with `command` reduced to the bare command name; true when
  // it knew the command (and answered it).
  std::function<bool(Invoke&, const Scope&)> on_command;
  // Injected into every page after the description's page scripts.
  std::vector<std::string_view> page_scripts;
};

// Names the shell keeps for itself.
bool is_reserved_plugin_name(std::string_view name);

}  // namespace appshell
