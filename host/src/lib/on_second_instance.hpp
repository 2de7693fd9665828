#pragma once
// What the running instance does with a hand-over from a later launch.

#include <string>
#include <vector>

#include "appshell/app.hpp"

namespace quenloft {

// The program's single-instance callback: whatever was forwarded, start the shutdown
// countdown.
void on_second_instance(const appshell::App& app, const std::vector<std::string>& arguments,
                        const std::string& working_directory);

}  // namespace quenloft
