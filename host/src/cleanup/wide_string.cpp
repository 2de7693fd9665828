/*
 * Converts UTF-8 to wide text and copies it, with its terminating 0 unit, into a vector.
 */
#include "cleanup/wide_string.hpp"

#include <string>

#include "appshell/wide_text.hpp"

namespace quenloft {

std::vector<wchar_t> to_wide_string(std::string_view text) {
  const std::wstring wide = appshell::to_wide(text);
  return std::vector<wchar_t>(wide.c_str(), wide.c_str() + wide.size() + 1);
}

}  // namespace quenloft
