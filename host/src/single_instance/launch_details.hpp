#pragma once
// What this launch has to hand over: where it was started and what it was started with.

#include <string>
#include <vector>

namespace quenloft {

// The current directory as UTF-8; empty when it cannot be read or is not valid Unicode.
std::string current_directory_text();

// The process's arguments as the command line gives them, the program first, as UTF-8
// (an unpaired surrogate becomes U+FFFD).
std::vector<std::string> launch_arguments();

}  // namespace quenloft
