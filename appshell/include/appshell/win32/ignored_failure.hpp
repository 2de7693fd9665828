#pragma once
// Failures that the caller deliberately goes on after. Nothing the user sees changes, but a
// person with a debugger attached (or a viewer of the debug output) reads each one, so what
// failed is not lost where a (void) would have dropped it.

#include <string_view>

#include "appshell/result.hpp"

namespace appshell::win32 {

// Nothing for a success. For an error, one line to the debug output (OutputDebugStringW):
// "ignored failure: <context>: <description>", without "<context>: " when there is none.
void report_ignored(const Status& status, std::string_view context = {});

// The same for a result whose value is not wanted.
template <class T>
void report_ignored(const Result<T>& result, std::string_view context = {}) {
  if (!result) report_ignored(Status(result.error()), context);
}

}  // namespace appshell::win32
