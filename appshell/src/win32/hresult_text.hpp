#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace appshell::win32 {

// A failed COM call as the shell reports it: what failed, the HRESULT in hex (the form the
// runtime's documentation lists them in) and the system's description of it.
std::string hresult_text(std::string_view what, HRESULT hr);

}  // namespace appshell::win32
