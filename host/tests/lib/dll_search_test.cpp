// The entry's first step narrows the DLL search of the whole process to System32: a DLL left
// beside the program (planted.dll beside this test) is found by name before it, and no longer
// after it. Each side runs in a child process, since the step holds for the process.

#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "lib/entry.hpp"
#include "support/child_process.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft::testing {
namespace {

constexpr DWORD kLoaded = 10;
constexpr DWORD kNotFound = 11;

TEST(DllSearch, ADllBesideTheProgramIsNoLongerLoadedOnceTheSearchIsNarrowed) {
  ASSERT_TRUE(std::filesystem::exists(test_program_folder() / "planted.dll")) << "the planted DLL is in place";
  struct Case {
    const wchar_t* argument;
    DWORD expected;
  };
  for (const Case& c : {Case{L"", kLoaded}, Case{L"--narrow", kNotFound}}) {
    ChildProcess child(L"DllSearchChild.DISABLED_LoadsThePlantedDllByName", c.argument);
    EXPECT_EQ(child.finish(), c.expected) << (*c.argument ? "narrowed" : "as started") << "\n" << child.output();
  }
}

TEST(DllSearchChild, DISABLED_LoadsThePlantedDllByName) {
  if (std::wstring(GetCommandLineW()).find(L"--narrow") != std::wstring::npos) narrow_dll_search();
  ExitProcess(LoadLibraryW(L"planted.dll") ? kLoaded : kNotFound);
}

}  // namespace
}  // namespace quenloft::testing
