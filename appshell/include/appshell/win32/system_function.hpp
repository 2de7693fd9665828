#pragma once
// Functions of Windows' own DLLs that are not KnownDLLs (dwmapi and the like), taken at run
// time from the system folder and nowhere else. Imported, such a DLL is looked for first in
// the exe's own folder, often a downloads folder where anyone can leave a DLL of that name.

#include <windows.h>

namespace appshell::win32 {

// The export `name` of <system folder>\`dll`; nullptr when the DLL or the export is not
// there. The DLL stays loaded for the life of the process.
FARPROC system_export(const wchar_t* dll, const char* name);

// The same, typed: F is the function's type, e.g. decltype(DwmGetWindowAttribute).
template <class F>
F* system_function(const wchar_t* dll, const char* name) {
  // GetProcAddress's generic type is the only way to an export.
  return reinterpret_cast<F*>(reinterpret_cast<void*>(system_export(dll, name)));
}

}  // namespace appshell::win32
