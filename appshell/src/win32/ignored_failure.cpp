/*
 * Writes a failed Status to the debugger output as one line, prefixed by its context when there is
 * one. A successful status writes nothing.
 */
#include "appshell/win32/ignored_failure.hpp"

#include <windows.h>

#include <string>

#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {

void report_ignored(const Status& status, std::string_view context) {
  if (status) return;
  std::string line = "ignored failure: ";
  if (!context.empty()) {
    line += context;
    line += ": ";
  }
  line += status.error().description;
  line += '\n';
  OutputDebugStringW(to_wide(line).c_str());
}

}  // namespace appshell::win32
