#pragma once
// Keeps one running instance: a later launch hands its working directory and arguments over
// to the running one, which starts the countdown.

#include <functional>
#include <string>
#include <vector>

#include "appshell/plugin.hpp"

namespace quenloft {

inline constexpr std::string_view kSingleInstancePluginName = "single-instance";

using SecondInstanceCallback =
    std::function<void(const appshell::App& app, std::vector<std::string> arguments, std::string working_directory)>;

appshell::Plugin init_single_instance(SecondInstanceCallback callback);

// The program's callback: whatever was forwarded, start the shutdown countdown.
void on_second_instance(const appshell::App& app, std::vector<std::string> arguments, std::string working_directory);

}  // namespace quenloft
