#pragma once
// UTF-8 inside, UTF-16 at each Win32 call: the conversions for Windows code, where wchar_t
// is a UTF-16 code unit. Invalid input becomes U+FFFD either way.

#include <string>
#include <string_view>

#include "appshell/utf8.hpp"

namespace appshell {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "for Windows code only: wchar_t must be UTF-16");

inline std::wstring to_wide(std::string_view text) {
  const std::u16string units = utf8::to_utf16(text);
  return {units.begin(), units.end()};
}

inline std::string from_wide(std::wstring_view text) {
  return utf8::from_utf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

}  // namespace appshell
