#pragma once
// The temporary and cache folders that the free-space command empties.

namespace quenloft {

// Empties, in a fixed order: %TEMP%, the INetCache, D3DSCache, NVIDIA DXCache and WER
// folders under %LOCALAPPDATA%, Explorer's thumbnail cache files, the WER folder under
// %ProgramData%, and Temp and Downloaded Program Files under %SystemRoot%. Each variable is
// read once, just before its first folder; an unset or empty one skips all of its folders.
void clean_folders();

}  // namespace quenloft
