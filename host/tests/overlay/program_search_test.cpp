/*
 * Tests find_program over explicit folder lists, and default_search_folders under a controlled
 * PATH. Scratch folders hold small files named like programs; find_program returns the path in the
 * first folder holding the file, or nullopt. default_search_folders is compared with the
 * executable's own folder, the system and Windows folders, then the usable PATH entries in order.
 * ScopedPath and a changed current folder set up each test's environment and put it back
 * afterwards.
 */
#include "overlay/program_search.hpp"

#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

using testing::ScratchFolder;
namespace fs = std::filesystem;

// GetSystemDirectoryW returns the number of characters written, so the string takes exactly that
// many from the buffer.
std::wstring system_folder() {
  wchar_t buffer[MAX_PATH];
  return std::wstring(buffer, GetSystemDirectoryW(buffer, MAX_PATH));
}

std::wstring windows_folder() {
  wchar_t buffer[MAX_PATH];
  return std::wstring(buffer, GetWindowsDirectoryW(buffer, MAX_PATH));
}

std::wstring own_folder() {
  wchar_t buffer[MAX_PATH];
  // With a null module handle, GetModuleFileNameW names the running test executable, and its
  // parent is the executable's own folder.
  return fs::path(std::wstring(buffer, GetModuleFileNameW(nullptr, buffer, MAX_PATH))).parent_path().wstring();
}

std::vector<std::wstring> as_text(const std::vector<fs::path>& paths) {
  std::vector<std::wstring> text;
  text.reserve(paths.size());
  for (const fs::path& p : paths) text.push_back(p.wstring());
  return text;
}

std::optional<std::wstring> as_text(const std::optional<fs::path>& path) {
  if (!path) return std::nullopt;
  return path->wstring();
}

// Sets PATH for one test and puts the old value back.
class ScopedPath {
 public:
  explicit ScopedPath(const std::wstring& value) {
    // 32768 characters covers the largest value an environment variable can hold.
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(L"PATH", buffer, 32768);
    // A length of 0 counts as "no PATH", so the destructor then removes the variable by passing
    // nullptr.
    had_ = length > 0;
    old_.assign(buffer, length);
    SetEnvironmentVariableW(L"PATH", value.c_str());
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;
  ~ScopedPath() { SetEnvironmentVariableW(L"PATH", had_ ? old_.c_str() : nullptr); }

 private:
  std::wstring old_;
  bool had_ = false;
};

TEST(ProgramSearch, FirstFolderHoldingTheFileWins) {
  ScratchFolder empty;
  ScratchFolder with_dir;
  ScratchFolder first;
  ScratchFolder second;
  fs::create_directory(with_dir.path() / "shutdown.exe");  // a folder of that name is no program
  const fs::path winner = first.write("shutdown.exe", "x");
  second.write("shutdown.exe", "x");
  const fs::path missing = empty.path() / "does-not-exist";

  struct Case {
    const char* what;
    std::vector<fs::path> folders;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"no folders", {}, std::nullopt},
      {"none holds it", {empty.path(), missing, with_dir.path()}, std::nullopt},
      {"skips missing, empty and same-named folder",
       {missing, empty.path(), with_dir.path(), first.path(), second.path()},
       winner},
      {"order decides", {second.path(), first.path()}, second.path() / "shutdown.exe"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(find_program("shutdown", as_text(c.folders)), as_text(c.expected)) << c.what;
  }
}

TEST(ProgramSearch, ExeIsAppendedOnlyWhenMissing) {
  ScratchFolder folder;
  folder.write("tool.exe", "x");
  folder.write("tool", "x");
  const std::vector<std::wstring> folders = {folder.path().wstring()};
  EXPECT_EQ(find_program("tool", folders), (folder.path() / "tool.exe").wstring());
  // A name that already ends in .exe, in any case, is searched as given, and the result keeps its
  // spelling.
  EXPECT_EQ(find_program("tool.EXE", folders), (folder.path() / "tool.EXE").wstring());
  // With neither "other" nor "other.exe" present, the search finds nothing.
  EXPECT_EQ(find_program("other", folders), std::nullopt);
}

TEST(ProgramSearch, DefaultFoldersAreOwnSystemWindowsThenPath) {
  ScratchFolder cwd;
  const fs::path old_cwd = fs::current_path();
  fs::current_path(cwd.path());
  // Empty entries are dropped; quotes keep a ';' inside a folder name.
  const ScopedPath path(L"C:\\a;;\"C:\\b;c\";C:\\d;");
  const std::vector<std::wstring> expected = {own_folder(), system_folder(), windows_folder(),
                                              L"C:\\a",     L"C:\\b;c",      L"C:\\d"};
  EXPECT_EQ(default_search_folders(), expected);
  fs::current_path(old_cwd);
}

// A relative entry would be read against the current folder (or the current folder of a
// drive), which the search never looks in: a program planted there must not be found.
TEST(ProgramSearch, RelativePathEntriesAreSkipped) {
  ScratchFolder cwd;
  cwd.write("shutdown.exe", "planted");
  fs::create_directory(cwd.path() / "bin");
  cwd.write("bin\\shutdown.exe", "planted");
  const fs::path old_cwd = fs::current_path();
  fs::current_path(cwd.path());
  const std::wstring cwd_drive = cwd.path().root_name().wstring();  // "C:"
  // ".", "bin" and "..\\x" are relative, "C:bin" is relative to the drive's current folder, and
  // "\\rooted" has no drive. The kept entries are C:\\kept, the UNC share and the drive-absolute
  // folder.
  const ScopedPath path(L".;bin;..\\x;" + cwd_drive + L"bin;\\rooted;C:\\kept;\\\\server\\share;" + cwd_drive +
                        L"\\absolute");
  const std::vector<std::wstring> folders = default_search_folders();
  const std::vector<std::wstring> expected = {own_folder(), system_folder(),      windows_folder(),
                                              L"C:\\kept",  L"\\\\server\\share", cwd_drive + L"\\absolute"};
  EXPECT_EQ(folders, expected);
  // Skipping the three fixed folders searches only PATH's entries, so neither planted file in the
  // current folder or its bin folder may be found.
  const std::vector<std::wstring> only_path(folders.begin() + 3, folders.end());
  EXPECT_EQ(find_program("shutdown", only_path), std::nullopt) << "nothing from the current folder";
  fs::current_path(old_cwd);
}

TEST(ProgramSearch, WithoutPathOnlyTheFixedFolders) {
  // An empty value makes GetEnvironmentVariableW report length 0, so only the three fixed folders
  // remain.
  const ScopedPath path(L"");
  const std::vector<std::wstring> expected = {own_folder(), system_folder(), windows_folder()};
  EXPECT_EQ(default_search_folders(), expected);
}

}  // namespace
}  // namespace quenloft
