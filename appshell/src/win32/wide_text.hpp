#pragma once
// UTF-8 inside, UTF-16 at each Win32 call.

#include <string>
#include <string_view>

#include "appshell/utf8.hpp"

namespace appshell::win32 {

inline std::wstring to_wide(std::string_view text) {
  std::u16string u16 = utf8::to_utf16(text);
  return {u16.begin(), u16.end()};
}

inline std::string from_wide(std::wstring_view text) {
  return utf8::from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The last Win32 error of `what`, as the shell reports it.
std::string last_error_text(std::string_view what);

}  // namespace appshell::win32
