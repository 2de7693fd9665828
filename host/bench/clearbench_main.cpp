// One timed clearing of a generated tree, by the program's own clean-up or by
// `cmd /c rd /s /q`, so that run-clearbench.sh can alternate the two under one Wine.
//
//   quenloft_clearbench.exe walk|rd FOLDER [FOLDERS FILES]
//
// FOLDER is created and filled with FOLDERS sub-folders of FILES small files each, then
// cleared; the generation is not timed. Prints the milliseconds of the clearing alone and
// how many entries were left behind (0 when everything went).

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "appshell/win32/wide_text.hpp"
#include "cleanup/clear_directory_contents.hpp"

namespace {

namespace fs = std::filesystem;

void generate_tree(const fs::path& top, int folders, int files) {
  fs::create_directories(top);
  for (int d = 0; d < folders; ++d) {
    const fs::path folder = top / ("folder-" + std::to_string(d));
    fs::create_directory(folder);
    for (int f = 0; f < files; ++f) std::ofstream(folder / ("file-" + std::to_string(f) + ".tmp")) << "x";
  }
}

// cmd's rd removes the folder itself as well; the walk keeps it. The difference is one
// directory out of 11,001 entries.
bool remove_with_rd(const fs::path& top) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::wstring cmd = std::wstring(system, length) + L"\\cmd.exe";
  std::wstring line = L"cmd.exe /c rd /s /q \"" + top.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::size_t entries_left(const fs::path& top) {
  std::error_code error;
  std::size_t count = 0;
  for (auto it = fs::recursive_directory_iterator(top, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    ++count;
  }
  return count;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 5) {
    std::fputs("usage: quenloft_clearbench walk|rd FOLDER [FOLDERS FILES]\n", stderr);
    return 2;
  }
  const std::wstring mode = argv[1];
  const fs::path top = fs::absolute(argv[2]);
  const int folders = argc == 5 ? std::wcstol(argv[3], nullptr, 10) : 1000;
  const int files = argc == 5 ? std::wcstol(argv[4], nullptr, 10) : 10;
  if (mode != L"walk" && mode != L"rd") return 2;

  std::error_code ignored;
  fs::remove_all(top, ignored);
  generate_tree(top, folders, files);

  const auto start = std::chrono::steady_clock::now();
  bool ran = true;
  if (mode == L"walk") {
    quenloft::clear_directory_contents(appshell::win32::from_wide(top.wstring()));
  } else {
    ran = remove_with_rd(top);
  }
  const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;

  const std::size_t left = entries_left(top);
  fs::remove_all(top, ignored);
  if (!ran) {
    std::fputs("could not start cmd.exe\n", stderr);
    return 1;
  }
  std::printf("%.1f ms, %zu left\n", took.count(), left);
  return 0;
}
