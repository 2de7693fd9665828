#pragma once
// UTF-8 inside, UTF-16 at each Win32 call: the conversions for Windows code, where wchar_t
// is a UTF-16 code unit. Invalid input becomes U+FFFD either way.

#include <string>
#include <string_view>
#include <vector>

#include "appshell/utf8.hpp"

namespace appshell::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "for Windows code only: wchar_t must be UTF-16");

inline std::wstring to_wide(std::string_view text) {
  const std::u16string units = utf8::to_utf16(text);
  return {units.begin(), units.end()};
}

inline std::string from_wide(std::wstring_view text) {
  return utf8::from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The text as UTF-16 code units followed by exactly one 0 unit: for the calls that take a
// writable buffer, or a list of strings each ended by its 0.
inline std::vector<wchar_t> to_wide_string(std::string_view text) {
  const std::wstring wide = to_wide(text);
  return std::vector<wchar_t>(wide.c_str(), wide.c_str() + wide.size() + 1);
}

}  // namespace appshell::win32
