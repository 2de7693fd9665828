#include "cleanup/wide_string.hpp"

#include <string>

#include "appshell/utf8.hpp"

namespace quenloft {

std::vector<wchar_t> to_wide_string(std::string_view text) {
  const std::u16string units = appshell::utf8::to_utf16(text);
  std::vector<wchar_t> wide(units.begin(), units.end());
  wide.push_back(L'\0');
  return wide;
}

}  // namespace quenloft
