#pragma once
// Keeps one running instance: a later launch hands its working directory and arguments over
// to the running one, which starts the countdown, and ends with exit code 0.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/plugin.hpp"

namespace quenloft {

inline constexpr std::string_view kSingleInstancePluginName = "single-instance";

// Called on the main thread for every hand-over the running instance receives.
using SecondInstanceCallback =
    std::function<void(const appshell::App& app, std::vector<std::string> arguments, std::string working_directory)>;

// The plugin; it must set up before anything else of start-up does.
appshell::Plugin init_single_instance(SecondInstanceCallback callback);

// The plugin's set-up: makes this process the first instance (mutex and instance window kept
// in managed state), or hands over to the running one and ends the process with 0, or, when
// the mutex exists without a window, lets it run on its own.
appshell::Status setup_single_instance(appshell::App& app, SecondInstanceCallback callback);

// On the exit run event: gives up the mutex and destroys the instance window.
void single_instance_on_event(const appshell::App& app, const appshell::RunEvent& event);

}  // namespace quenloft
