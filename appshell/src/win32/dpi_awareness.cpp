#include "appshell/win32.hpp"

#include <windows.h>
#include <shellscalingapi.h>

namespace appshell::win32 {

bool make_process_dpi_aware() {
  // Looked up at run time: older systems lack the call, and a missing import would keep the
  // program from loading at all.
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    if (auto set_context = reinterpret_cast<SetContext>(
            reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
      if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return true;
      if (set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)) return true;
    }
  }
  if (SUCCEEDED(SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE))) return true;
  return SetProcessDPIAware() != FALSE;
}

}  // namespace appshell::win32
