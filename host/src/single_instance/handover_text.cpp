/*
 * Joins a working directory and the arguments with "|" into one NUL-ended text, and splits such a
 * text back into a Handover.
 */
#include "single_instance/handover_text.hpp"

#include "appshell/utf8.hpp"

namespace quenloft {

namespace {
constexpr char kSeparator = '|';
}

std::string build_handover_text(std::string_view working_directory, const std::vector<std::string>& arguments) {
  std::string text(working_directory);
  text += kSeparator;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) text += kSeparator;
    text += arguments[i];
  }
  text += '\0';
  return text;
}

Handover decode_handover(std::string_view bytes) {
  const std::string text = appshell::utf8::sanitize(bytes.substr(0, bytes.find('\0')));
  Handover handover;
  std::size_t end = text.find(kSeparator);
  handover.working_directory = text.substr(0, end);
  // For "C:\w|a|b", the directory ends at the "|" at 4. Then "a" runs to the "|" at 6, and "b",
  // finding no further "|", runs to the end.
  while (end != std::string::npos) {
    const std::size_t start = end + 1;
    end = text.find(kSeparator, start);
    handover.arguments.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  return handover;
}

}  // namespace quenloft
