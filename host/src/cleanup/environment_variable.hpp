#pragma once
// Reading the process environment.

#include <optional>
#include <string>
#include <string_view>

namespace quenloft {

// The variable's value as UTF-8, or nullopt when it is not set.
std::optional<std::string> read_environment_variable(std::string_view name);

}  // namespace quenloft
