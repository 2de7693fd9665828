#pragma once
// The temporary and cache folders that the free-space command empties.

#include <span>

#include "cleanup/protected_folders.hpp"

namespace quenloft {

// Empties, in a fixed order: %TEMP%, the INetCache, D3DSCache, NVIDIA DXCache and WER
// folders under %LOCALAPPDATA%, Explorer's thumbnail cache files, the WER folder under
// %ProgramData%, and Temp and Downloaded Program Files under %SystemRoot%. Each variable is
// read once, just before its first folder; an unset or empty one skips all of its folders,
// and so does one that is not a folder that may be cleared (see is_clearable_root), where
// the system's own folders are refused: all of them but the one the variable is meant to
// name (the Windows folder for SystemRoot, and so on).
void clean_folders();
void clean_folders_guarding(std::span<const ProtectedFolder> protected_folders);

}  // namespace quenloft
