#pragma once
// The text a later launch hands over to the running instance: its working directory, then
// its arguments, each after one "|", then one NUL. Nothing is escaped, so a "|" inside an
// argument reads back as a separator.

#include <string>
#include <string_view>
#include <vector>

namespace quenloft {

struct Handover {
  std::string working_directory;
  std::vector<std::string> arguments;
};

// The bytes to send, the terminating NUL included (their count is the message's size).
std::string build_handover_text(std::string_view working_directory, const std::vector<std::string>& arguments);

// Reads the bytes a message carried: up to the first NUL, never past `bytes`; invalid UTF-8
// becomes U+FFFD. A text without "|" is all working directory and no arguments.
Handover decode_handover(std::string_view bytes);

}  // namespace quenloft
