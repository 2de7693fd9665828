// The free-space command with its variables pointed at scratch folders and its outside
// steps (recycle bin, other processes, elevated launch) replaced by recorders.

#include "cleanup/cleanup.hpp"
#include "cleanup/cleanup_folders.hpp"
#include "cleanup/purge_command.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "appshell/win32/path_join.hpp"
#include "environment_override.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

namespace fs = std::filesystem;
using testing::is_empty_folder;
using testing::write_file;

// The nine folders, as the command finds them under the four variables.
struct Row {
  const wchar_t* variable;
  const char* relative;
};
constexpr std::array<Row, 9> kRows = {{
    {L"TEMP", ""},
    {L"LOCALAPPDATA", "Microsoft/Windows/INetCache"},
    {L"LOCALAPPDATA", "D3DSCache"},
    {L"LOCALAPPDATA", "NVIDIA/DXCache"},
    {L"LOCALAPPDATA", "Microsoft/Windows/WER"},
    {L"LOCALAPPDATA", "Microsoft/Windows/Explorer"},
    {L"ProgramData", "Microsoft/Windows/WER"},
    {L"SystemRoot", "Temp"},
    {L"SystemRoot", "Downloaded Program Files"},
}};
constexpr std::size_t kExplorerRow = 5;

class FreeUpSpace : public ::testing::Test {
 protected:
  // All four variables always point into the scratch folder (or are removed), so no test
  // can reach the real folders.
  void SetUp() override {
    for (const wchar_t* variable : {L"TEMP", L"LOCALAPPDATA", L"ProgramData", L"SystemRoot"}) {
      point(variable, (scratch_.path() / variable).wstring());
    }
  }

  void point(const wchar_t* variable, const std::optional<std::wstring>& value) { environment_.set(variable, value); }

  fs::path root_of(const wchar_t* variable) const { return scratch_.path() / variable; }
  fs::path folder(std::size_t row) const { return root_of(kRows[row].variable) / fs::path(kRows[row].relative); }

  // Every cleared row gets a file and a filled sub-folder; the Explorer row its cache files.
  void fill_all_rows() const {
    for (std::size_t row = 0; row < kRows.size(); ++row) {
      if (row == kExplorerRow) continue;
      write_file(folder(row) / "file.tmp");
      write_file(folder(row) / "sub" / "inner.tmp");
    }
    write_file(folder(kExplorerRow) / "thumbcache_32.db");
  }

  bool row_cleared(std::size_t row) const {
    if (row == kExplorerRow) return !fs::exists(folder(row) / "thumbcache_32.db");
    return is_empty_folder(folder(row));
  }

  void run() { free_up_space_with(recording_steps()); }
  // The folders alone, with the given folders standing for the system's own.
  static void clean_guarding(const std::vector<ProtectedFolder>& protected_folders) {
    clean_folders_guarding(protected_folders);
  }

  // Which rows were cleared, for comparing whole runs at once.
  std::vector<bool> cleared_rows() const {
    std::vector<bool> cleared;
    for (std::size_t row = 0; row < kRows.size(); ++row) cleared.push_back(row_cleared(row));
    return cleared;
  }
  static std::vector<bool> all_rows_but(std::wstring_view variable) {
    std::vector<bool> cleared;
    cleared.reserve(kRows.size());
    for (const Row& row : kRows) cleared.push_back(row.variable != variable);
    return cleared;
  }

  CleanupSteps recording_steps() {
    return CleanupSteps{
        [this] { calls_.emplace_back("recycle bin"); },
        [this] { calls_.emplace_back("trim"); },
        [this](std::string_view verb, std::string_view file, std::string_view parameters) {
          calls_.emplace_back("launch");
          launch_ = {std::string(verb), std::string(file), std::string(parameters)};
        },
    };
  }

  struct Launch {
    std::string verb, file, parameters;
  };

  testing::ScratchFolder scratch_;
  testing::EnvironmentOverride environment_;
  std::vector<std::string> calls_;
  Launch launch_;
};

TEST_F(FreeUpSpace, EmptiesEveryFolderThenRunsTheOutsideStepsInOrder) {
  fill_all_rows();
  run();
  for (std::size_t row = 0; row < kRows.size(); ++row) EXPECT_TRUE(row_cleared(row)) << "row " << row + 1;
  EXPECT_EQ(calls_, (std::vector<std::string>{"recycle bin", "trim", "launch"}));
}

TEST_F(FreeUpSpace, AnUnsetOrEmptyVariableSkipsOnlyItsOwnRows) {
  for (const bool empty : {false, true}) {
    for (const wchar_t* variable : {L"TEMP", L"LOCALAPPDATA", L"ProgramData", L"SystemRoot"}) {
      SCOPED_TRACE(testing::utf8_of(variable) + (empty ? " empty" : " unset"));
      fill_all_rows();
      const std::wstring kept = root_of(variable).wstring();
      point(variable, empty ? std::optional<std::wstring>(L"") : std::nullopt);
      calls_.clear();

      run();

      for (std::size_t row = 0; row < kRows.size(); ++row) {
        EXPECT_EQ(row_cleared(row), std::wstring_view(kRows[row].variable) != variable) << "row " << row + 1;
      }
      EXPECT_EQ(calls_.size(), 3u);
      point(variable, kept);
    }
  }
}

// A variable naming one of the system's folders skips its rows, unless that folder is the
// one the variable is meant to name; the other variables go on.
TEST_F(FreeUpSpace, ARootThatIsASystemFolderSkipsItsRowsUnlessItIsTheVariablesOwn) {
  struct Case {
    const wchar_t* variable;
    SystemFolder named;
    bool cleared;
  };
  for (const Case& c : {
           Case{L"TEMP", SystemFolder::Profile, false},
           Case{L"TEMP", SystemFolder::LocalAppData, false},
           Case{L"LOCALAPPDATA", SystemFolder::Profiles, false},
           Case{L"ProgramData", SystemFolder::ProgramFiles, false},
           Case{L"SystemRoot", SystemFolder::System, false},
           Case{L"LOCALAPPDATA", SystemFolder::LocalAppData, true},
           Case{L"ProgramData", SystemFolder::ProgramData, true},
           Case{L"SystemRoot", SystemFolder::Windows, true},
       }) {
    SCOPED_TRACE(testing::utf8_of(c.variable) + " named as system folder " + std::to_string(static_cast<int>(c.named)));
    fill_all_rows();
    clean_guarding({{c.named, root_of(c.variable).wstring()}});
    EXPECT_EQ(cleared_rows(), c.cleared ? std::vector<bool>(kRows.size(), true) : all_rows_but(c.variable));
  }
}

// A relative value would be taken from whatever folder the program happens to run in.
TEST_F(FreeUpSpace, ARelativeRootIsNotTakenFromTheCurrentFolder) {
  const fs::path current = scratch_.path() / "current";
  fs::create_directories(current);
  const testing::CurrentFolderOverride in_current(current);
  for (const wchar_t* relative : {L".", L"..\\current", L"current\\..\\..\\current"}) {
    SCOPED_TRACE(testing::utf8_of(relative));
    fill_all_rows();
    const fs::path kept = write_file(current / "kept.txt");
    point(L"TEMP", relative);
    run();
    EXPECT_TRUE(fs::exists(kept));
    EXPECT_EQ(cleared_rows(), all_rows_but(L"TEMP"));
  }
}

// An empty value joined with a row's folder would leave that folder relative, so it would be
// found under whatever folder the program happens to run in.
TEST_F(FreeUpSpace, AnEmptyVariableLeavesTheFoldersUnderTheCurrentFolderAlone) {
  const fs::path current = scratch_.path() / "current";
  fs::create_directories(current);
  const testing::CurrentFolderOverride in_current(current);
  for (const wchar_t* variable : {L"TEMP", L"LOCALAPPDATA", L"ProgramData", L"SystemRoot"}) {
    SCOPED_TRACE(testing::utf8_of(variable));
    // Each row's folder as it would resolve against the current folder, with what it holds.
    std::vector<fs::path> kept;
    for (std::size_t row = 0; row < kRows.size(); ++row) {
      const fs::path under_current = current / fs::path(kRows[row].relative);
      kept.push_back(write_file(under_current / (row == kExplorerRow ? "thumbcache_32.db" : "kept.tmp")));
    }
    fill_all_rows();
    point(variable, L"");

    run();

    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << testing::utf8_of(file);
    EXPECT_EQ(cleared_rows(), all_rows_but(variable));
    point(variable, root_of(variable).wstring());
  }
}

// A short name or a link spells a refused folder differently; where it leads is checked too.
TEST_F(FreeUpSpace, AnotherSpellingOfARefusedFolderIsRefusedToo) {
  const fs::path guarded = scratch_.path() / "Guarded Profile Folder";
  const fs::path kept = write_file(guarded / "kept.txt");
  wchar_t short_name[MAX_PATH] = {};
  const DWORD length = GetShortPathNameW(guarded.c_str(), short_name, MAX_PATH);
  if (length == 0 || length >= MAX_PATH || fs::path(short_name).filename() == guarded.filename()) {
    GTEST_SKIP() << "this file system gives the folder no short name to spell it with";
  }
  fill_all_rows();
  point(L"TEMP", std::wstring(short_name, length));

  clean_guarding({{SystemFolder::Profile, guarded.wstring()}});

  EXPECT_TRUE(fs::exists(kept));
  EXPECT_EQ(cleared_rows(), all_rows_but(L"TEMP"));
}

TEST_F(FreeUpSpace, AVariableEndingInASeparatorStillReachesItsFolders) {
  for (const wchar_t* ending : {L"\\", L"/"}) {
    fill_all_rows();
    point(L"LOCALAPPDATA", root_of(L"LOCALAPPDATA").wstring() + ending);
    run();
    for (std::size_t row = 1; row <= kExplorerRow; ++row) EXPECT_TRUE(row_cleared(row)) << "row " << row + 1;
  }
}

TEST(FolderJoin, AddsOneSeparatorUnlessTheFolderEndsInOne) {
  struct Case {
    std::string_view folder, relative, joined;
  };
  for (const Case& c : {
           Case{R"(D:\Data\Local)", "Microsoft/Windows/INetCache", R"(D:\Data\Local\Microsoft/Windows/INetCache)"},
           Case{R"(D:\Data\Local\)", "D3DSCache", R"(D:\Data\Local\D3DSCache)"},
           Case{"D:/Data/Local/", "D3DSCache", "D:/Data/Local/D3DSCache"},
           Case{R"(C:\Temp)", "", R"(C:\Temp)"},
       }) {
    EXPECT_EQ(appshell::win32::join_path<char>(c.folder, c.relative), c.joined);
  }
}

TEST_F(FreeUpSpace, DeletesOnlyThumbnailCacheFilesInTheExplorerFolder) {
  const fs::path explorer = folder(kExplorerRow);
  write_file(explorer / "thumbcache_32.db");
  write_file(explorer / "thumbcache_idx.db");
  testing::make_read_only(write_file(explorer / "thumbcache_ro.db"));
  for (const char* stays : {"THUMBCACHE_96.db", "Thumbcache_16.db", "iconcache_16.db", "xthumbcache_1.db"}) {
    write_file(explorer / stays);
  }
  fs::create_directories(explorer / "thumbcache_dir");
  write_file(explorer / "thumbcache_full" / "thumbcache_inner.db");
  write_file(explorer / "nested" / "thumbcache_deep.db");

  run();

  for (const char* gone : {"thumbcache_32.db", "thumbcache_idx.db", "thumbcache_ro.db"}) {
    EXPECT_FALSE(fs::exists(explorer / gone)) << gone;
  }
  for (const char* stays : {"THUMBCACHE_96.db", "Thumbcache_16.db", "iconcache_16.db", "xthumbcache_1.db",
                            "thumbcache_dir", "thumbcache_full/thumbcache_inner.db", "nested/thumbcache_deep.db"}) {
    EXPECT_TRUE(fs::exists(explorer / fs::path(stays))) << stays;
  }
}

TEST_F(FreeUpSpace, MissingFoldersArePassedOverAndEveryStepStillRuns) {
  run();  // none of the nine folders exists
  EXPECT_EQ(calls_, (std::vector<std::string>{"recycle bin", "trim", "launch"}));
  EXPECT_FALSE(fs::exists(folder(0)));
}

TEST_F(FreeUpSpace, GoesOnWhenNothingCanBeDeleted) {
  const fs::path busy = write_file(folder(0) / "busy.tmp");
  const HANDLE held = CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  run();
  CloseHandle(held);

  EXPECT_TRUE(fs::exists(busy));
  EXPECT_EQ(calls_, (std::vector<std::string>{"recycle bin", "trim", "launch"}));
}

// By its full path: a bare name would be searched in the current folder first.
TEST_F(FreeUpSpace, LaunchesThePurgeElevatedThroughPowerShellInTheSystemFolder) {
  wchar_t system[MAX_PATH];
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<UINT>(MAX_PATH));

  run();

  EXPECT_EQ(launch_.verb, "runas");
  EXPECT_EQ(launch_.file,
            testing::utf8_of(fs::path(std::wstring(system, length)) / "WindowsPowerShell" / "v1.0" / "powershell.exe"));
  EXPECT_EQ(launch_.parameters, purge_parameters());
}

}  // namespace
}  // namespace quenloft
