#pragma once
// Registering the shell's window classes.

#include <windows.h>

namespace appshell::win32 {

// ERROR_SUCCESS once the class is there, whether registered now or before (by an earlier
// runtime of this process); else the system's error.
inline DWORD register_window_class(const WNDCLASSEXW& window_class) {
  if (RegisterClassExW(&window_class) != 0) return ERROR_SUCCESS;
  const DWORD code = GetLastError();
  return code == ERROR_CLASS_ALREADY_EXISTS ? DWORD{ERROR_SUCCESS} : code;
}

}  // namespace appshell::win32
