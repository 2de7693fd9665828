#pragma once
// Texts for Win32 error codes, as the page receives them when a program cannot be started.

#include <cstdint>
#include <string>

namespace quenloft {

// The system's message for `code` without its trailing white space. Codes with the NT
// facility bit (bit 28) come from NTDLL's message table. When the system has no message,
// a text naming the code and FormatMessageW's own error instead.
std::string system_error_message(std::uint32_t code);

// system_error_message(code) + " (os error " + code + ")".
std::string system_error_text(std::uint32_t code);

}  // namespace quenloft
