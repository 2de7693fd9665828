#pragma once
// UTF-8 text as Win32 takes it.

#include <string_view>
#include <vector>

namespace quenloft {

// The text as UTF-16 code units followed by one 0 unit; invalid UTF-8 becomes U+FFFD.
std::vector<wchar_t> to_wide_string(std::string_view text);

}  // namespace quenloft
