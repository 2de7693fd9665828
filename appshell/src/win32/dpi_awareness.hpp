#pragma once

namespace appshell::win32 {

// Asks for per-monitor DPI awareness (v2, else v1, else system-wide). Returns whether any
// level was granted; a process that is already aware, or a system that refuses, is no error.
bool make_process_dpi_aware();

}  // namespace appshell::win32
