#pragma once
// The outcome of one of the program's commands: success with no value, or an error whose
// text the page's call is rejected with.

#include <string>

#include "appshell/result.hpp"

namespace quenloft {

struct CommandError {
  std::string text;
};

using CommandResult = appshell::Result<void, CommandError>;

}  // namespace quenloft
