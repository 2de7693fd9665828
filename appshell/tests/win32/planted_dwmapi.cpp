// A dwmapi.dll of someone else's, as it could be left beside a program in a downloads folder:
// it answers every call with kPlanted, which no system function returns, so a test sees at
// once whether it was this DLL that answered.

#include <windows.h>

namespace {
constexpr HRESULT kPlanted = static_cast<HRESULT>(0xA0DE0001);
}

extern "C" __declspec(dllexport) HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND, const void*) { return kPlanted; }

extern "C" __declspec(dllexport) HRESULT WINAPI DwmGetWindowAttribute(HWND, DWORD, void*, DWORD) { return kPlanted; }
