#pragma once
// The system's texts for failed calls, in the forms the shell and the program report them.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "appshell/result.hpp"

namespace appshell::win32 {

// The system's message for the Win32 error `code`, without its trailing white space. Codes
// with the NT facility bit (bit 28) come from NTDLL's message table. When the system has no
// message, a text naming the code and FormatMessageW's own error instead.
std::string system_error_message(std::uint32_t code);

// system_error_message(code) + " (os error " + code + ")".
std::string system_error_text(std::uint32_t code);

// "<what> failed (error <code>): <message>" for the calling thread's last error; without the
// ": <message>" when the system has none.
std::string last_error_text(std::string_view what);

// A failed call of the system as an Error of kind System that keeps the call's code:
// described as last_error_text would for a Win32 code, as hresult_text(what, ...) for an
// HRESULT. The two types differ, so a bare number picks neither.
Error system_error(std::string_view what, DWORD code);
Error system_error(std::string_view what, HRESULT result);

// system_error(what, GetLastError()).
Error last_error(std::string_view what);

// The system's message for a COM result, then " (HRESULT 0x<eight hex digits>)"; only the
// hexadecimal form when the system has no message for it.
std::string hresult_text(HRESULT result);

// A failed COM call: "<what> failed (HRESULT 0x<hex>)" and ": <message>" when the system has
// one (the hexadecimal form first: the runtime's documentation lists its results so).
std::string hresult_text(std::string_view what, HRESULT result);

}  // namespace appshell::win32
