// Functions of system DLLs that are not imported: taken from the system folder even when a
// DLL of the same name lies beside the program and is preferred to the system's (here the
// planted dwmapi.dll beside this test, preferred through WINEDLLOVERRIDES as Windows prefers
// the first one its search finds).

#include <windows.h>
#include <dwmapi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>

#include "appshell/win32/system_function.hpp"
#include "support/scratch_folder.hpp"

namespace appshell::win32 {
namespace {

constexpr HRESULT kPlanted = static_cast<HRESULT>(0xA0DE0001);  // what the planted DLL answers

std::wstring lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return text;
}

// The file of the module that holds `address`.
std::wstring module_file(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

std::wstring system_file(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder) + L"\\" + name;
}

TEST(SystemFunction, ComesFromTheSystemFolderWhateverLiesBesideTheProgram) {
  ASSERT_TRUE(std::filesystem::exists(quenloft::testing::test_program_folder() / "dwmapi.dll"))
      << "the planted DLL is in place";
  const auto extend_frame =
      system_function<decltype(DwmExtendFrameIntoClientArea)>(L"dwmapi.dll", "DwmExtendFrameIntoClientArea");
  const auto get_attribute = system_function<decltype(DwmGetWindowAttribute)>(L"dwmapi.dll", "DwmGetWindowAttribute");
  ASSERT_NE(extend_frame, nullptr);
  ASSERT_NE(get_attribute, nullptr);
  for (const void* function :
       {reinterpret_cast<const void*>(extend_frame), reinterpret_cast<const void*>(get_attribute)}) {
    EXPECT_EQ(lower(module_file(function)), lower(system_file(L"dwmapi.dll")));
  }

  // The calls the program makes with them answer as the system does.
  HWND window = CreateWindowExW(0, L"STATIC", L"system function test", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const MARGINS whole_window{-1, -1, -1, -1};
  EXPECT_NE(extend_frame(window, &whole_window), kPlanted);
  DWORD cloaked = 7;
  EXPECT_NE(get_attribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked), kPlanted);
  DestroyWindow(window);
}

TEST(SystemFunction, IsNullForAnExportOrADllThatIsNotThere) {
  EXPECT_EQ(system_export(L"dwmapi.dll", "NoSuchExport"), nullptr);
  EXPECT_EQ(system_export(L"no-such-library.dll", "DwmGetWindowAttribute"), nullptr);
}

}  // namespace
}  // namespace appshell::win32
