// A DLL of someone else's, left beside the program as it could be in a downloads folder.

#include <windows.h>

extern "C" __declspec(dllexport) int planted_marker() { return 1; }
