/*
 * Turns a Windows error code into text. system_message asks the system for the code's message and
 * trims trailing spaces and line ends; last_error_text builds "what failed (error N)" and adds ":
 * message" when there is one.
 */
#include <windows.h>

#include <string>

#include "win32/wide_text.hpp"

namespace appshell::win32 {

std::string system_message(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return from_wide(message);
}

std::string last_error_text(std::string_view what) {
  // Read before anything else, since the calls that follow may overwrite the thread's last error.
  const DWORD code = GetLastError();
  const std::string message = system_message(code);
  std::string text = std::string(what) + " failed (error " + std::to_string(code) + ")";
  if (!message.empty()) text += ": " + message;
  return text;
}

}  // namespace appshell::win32
