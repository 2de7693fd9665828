// Emptying a folder: everything inside goes, the folder stays, links go without their
// targets, and what cannot be listed is passed over.

#include "cleanup/clear_directory_contents.hpp"

#include <gtest/gtest.h>

#include "directory_link.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

namespace fs = std::filesystem;
using testing::is_empty_folder;
using testing::make_read_only;
using testing::ScratchFolder;
using testing::utf8_of;
using testing::write_file;

TEST(ClearDirectoryContents, RemovesFilesAndNestedFoldersButKeepsTheFolder) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  write_file(folder / "a.txt");
  write_file(folder / "sub" / "b.txt");
  write_file(folder / "sub" / "deeper" / "c.txt");
  fs::create_directories(folder / "empty");
  write_file(scratch.path() / "beside.txt");

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
  EXPECT_TRUE(fs::exists(scratch.path() / "beside.txt"));
}

TEST(ClearDirectoryContents, DeletesReadOnlyFilesAtTheTopAndInsideSubFolders) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  make_read_only(write_file(folder / "locked.txt"));
  make_read_only(write_file(folder / "sub" / "locked.txt"));
  ASSERT_NE(GetFileAttributesW((folder / "locked.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
}

// The UTF-8 path must reach the system as the same name, and the listed names must go back
// unchanged.
TEST(ClearDirectoryContents, HandlesNamesBeyondAscii) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / fs::path(u8"Ördner ☃");
  write_file(folder / fs::path(u8"Grüße.txt"));
  write_file(folder / fs::path(u8"日本") / fs::path(u8"ファイル.txt"));

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
}

TEST(ClearDirectoryContents, RemovesLinksAndLeavesTheirTargetsFull) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  const fs::path target = scratch.path() / "target";
  write_file(target / "kept.txt");
  write_file(target / "inner" / "kept.txt");
  fs::create_directories(folder / "sub");
  if (!testing::make_directory_link(folder / "link", target) ||
      !testing::make_directory_link(folder / "sub" / "link", target)) {
    GTEST_SKIP() << "this system makes neither directory symbolic links nor junctions";
  }

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
  EXPECT_TRUE(fs::exists(target / "kept.txt"));
  EXPECT_TRUE(fs::exists(target / "inner" / "kept.txt"));
}

TEST(ClearDirectoryContents, LeavesAFileInUseAndGoesOnWithTheRest) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  const fs::path busy = write_file(folder / "busy.txt");
  write_file(folder / "zzz.txt");
  write_file(folder / "sub" / "b.txt");
  const HANDLE held = CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  clear_directory_contents(utf8_of(folder));
  CloseHandle(held);

  EXPECT_TRUE(fs::exists(busy));
  EXPECT_FALSE(fs::exists(folder / "zzz.txt"));
  EXPECT_FALSE(fs::exists(folder / "sub"));
}

TEST(ClearDirectoryContents, PassesOverWhatCannotBeListed) {
  const ScratchFolder scratch;
  const fs::path file = write_file(scratch.path() / "plain.txt");
  for (const std::string& path : {std::string(), utf8_of(scratch.path() / "missing"), utf8_of(file)}) {
    SCOPED_TRACE(path);
    clear_directory_contents(path);
  }
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace quenloft
