#include "win32/hresult_text.hpp"

#include <cstdio>

#include "win32/wide_text.hpp"

namespace appshell::win32 {

std::string hresult_text(std::string_view what, HRESULT hr) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(hr));
  // Not every system formats wrapped Win32 codes; the code inside always has its text.
  const unsigned long code = HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr) : static_cast<unsigned long>(hr);
  const std::string message = system_message(code);
  std::string text = std::string(what) + " failed (HRESULT " + hex + ")";
  if (!message.empty()) text += ": " + message;
  return text;
}

}  // namespace appshell::win32
