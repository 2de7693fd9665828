// Emptying a folder: everything inside goes, the folder stays, links go without their
// targets and are never entered (also when one takes an entry's place during the walk),
// a read-only file's other links keep their attribute, and what cannot be listed or opened
// is passed over.

#include "cleanup/clear_directory_contents.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "cleanup/thumbnail_cache.hpp"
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

// A cleared folder with links at the top and further down, all aimed at one full target
// beside it, and plain entries around them.
struct LinkedTree {
  fs::path folder, target;
  testing::LinkMade made = testing::LinkMade::Windows;

  LinkedTree(const ScratchFolder& scratch, testing::LinkJar& links)
      : folder(scratch.path() / "cleared"), target(scratch.path() / "target") {
    write_file(target / "kept.txt");
    write_file(target / "inner" / "kept.txt");
    write_file(folder / "plain.txt");
    write_file(folder / "sub" / "plain.txt");
    for (const fs::path& link : {folder / "link", folder / "sub" / "link"}) {
      const testing::LinkMade one = links.make(link, target);
      if (one == testing::LinkMade::None || one == testing::LinkMade::Unix) made = one;
      if (one == testing::LinkMade::None) return;
    }
  }

  bool target_full() const { return fs::exists(target / "kept.txt") && fs::exists(target / "inner" / "kept.txt"); }
};

TEST(ClearDirectoryContents, NeverEntersALinkSoItsTargetKeepsItsContents) {
  const ScratchFolder scratch;
  testing::LinkJar links;
  const LinkedTree tree(scratch, links);
  if (tree.made == testing::LinkMade::None) GTEST_SKIP() << "this system makes no link to a directory at all";

  clear_directory_contents(utf8_of(tree.folder));

  EXPECT_TRUE(tree.target_full());
  EXPECT_FALSE(fs::exists(tree.folder / "plain.txt"));
  EXPECT_FALSE(fs::exists(tree.folder / "sub" / "plain.txt"));
}

TEST(ClearDirectoryContents, RemovesALinkAsItself) {
  const ScratchFolder scratch;
  testing::LinkJar links;
  const LinkedTree tree(scratch, links);
  if (tree.made != testing::LinkMade::Windows) {
    GTEST_SKIP() << "this system makes neither directory symbolic links nor junctions; the Unix links made in their "
                    "place are opened as their targets here, so no Windows program can remove them as themselves";
  }

  clear_directory_contents(utf8_of(tree.folder));

  EXPECT_TRUE(is_empty_folder(tree.folder));
  EXPECT_TRUE(tree.target_full());
}

TEST(ClearDirectoryContents, RemovesAFileLinkAndKeepsItsTarget) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  const fs::path target = write_file(scratch.path() / "target.txt", "kept");
  fs::create_directories(folder);
  const fs::path link = folder / "link.txt";
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) ||
      !testing::is_link(link)) {
    GTEST_SKIP() << "this system makes no file symbolic links that a Windows program can tell from files (under Wine a "
                    "Unix link to a file shows as the file itself)";
  }

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
  EXPECT_EQ(testing::read_file(target), "kept");
}

// Someone who can write into a cleared folder swaps an entry for a link to elsewhere at
// the moment that would hurt most: after the walk listed it, or after it opened it as a
// folder and before it looks inside. The target must keep everything, the files of the
// same names included, and the walk goes on with the rest.
TEST(ClearDirectoryContents, AnEntrySwappedForALinkDuringTheWalkNeverReachesTheLinksTarget) {
  struct Case {
    const char* name;
    FolderWalkStep step;
    bool victim_is_folder;
  };
  for (const Case& c : {
           Case{"folder swapped after listing", FolderWalkStep::Listed, true},
           Case{"file swapped after listing", FolderWalkStep::Listed, false},
           Case{"folder swapped after opening", FolderWalkStep::Opened, true},
       }) {
    SCOPED_TRACE(c.name);
    const ScratchFolder scratch;
    testing::LinkJar links;
    const fs::path folder = scratch.path() / "cleared";
    const fs::path target = scratch.path() / "target";
    const fs::path victim = folder / "victim";
    for (const char* name : {"inner.txt", "sub/inner.txt", "kept.txt"}) write_file(target / fs::path(name));
    if (c.victim_is_folder) {
      write_file(victim / "inner.txt");
      write_file(victim / "sub" / "inner.txt");
    } else {
      write_file(victim);
    }
    write_file(folder / "a.txt");
    write_file(folder / "z" / "z.txt");

    bool swapped = false;
    testing::LinkMade made = testing::LinkMade::None;
    clear_directory_contents(utf8_of(folder), [&](FolderWalkStep step, std::wstring_view name) {
      if (swapped || step != c.step || name != L"victim") return;
      swapped = true;
      if (!MoveFileW(victim.c_str(), (scratch.path() / "moved-away").c_str())) return;
      made = links.make(victim, target);
    });

    ASSERT_TRUE(swapped) << "the walk never reached the victim at this step";
    if (made == testing::LinkMade::None) GTEST_SKIP() << "this system makes no link to a directory at all";
    for (const char* name : {"inner.txt", "sub/inner.txt", "kept.txt"}) {
      EXPECT_TRUE(fs::exists(target / fs::path(name))) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "a.txt"));
    EXPECT_FALSE(fs::exists(folder / "z"));
  }
}

bool is_read_only(const fs::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A read-only file that has a second link outside the folder being cleared. The attribute
// belongs to the file, not to the name, so clearing it to delete one link would take it
// from the other too, for good once the delete went through.
TEST(ClearDirectoryContents, AReadOnlyFilesOtherLinkKeepsItsAttribute) {
  struct Case {
    const char* name;
    const char* link_name;
    std::function<void(const fs::path&)> clear;
  };
  for (const Case& c : {
           Case{"a cleared folder", "linked.txt", [](const fs::path& f) { clear_directory_contents(utf8_of(f)); }},
           Case{"the thumbnail cache", "thumbcache_linked.db",
                [](const fs::path& f) { delete_thumbnail_cache_files(utf8_of(f)); }},
       }) {
    SCOPED_TRACE(c.name);
    const ScratchFolder scratch;
    const fs::path folder = scratch.path() / "cleared";
    const fs::path other = write_file(scratch.path() / "other.txt", "kept");
    const fs::path link = folder / c.link_name;
    fs::create_directories(folder);
    if (!CreateHardLinkW(link.c_str(), other.c_str(), nullptr)) {
      GTEST_SKIP() << "this file system makes no hard links (error " << GetLastError() << ")";
    }
    make_read_only(other);
    ASSERT_TRUE(is_read_only(link));

    c.clear(folder);

    EXPECT_TRUE(is_read_only(other));
    EXPECT_EQ(testing::read_file(other), "kept");
    // Where the system deletes past the attribute the link inside goes; elsewhere it stays
    // as it was.
    if (fs::exists(link)) {
      EXPECT_TRUE(is_read_only(link));
    }
  }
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

// A folder held open without sharing cannot be opened for the walk: it stays whole.
TEST(ClearDirectoryContents, LeavesAFolderInUseAndGoesOnWithTheRest) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  const fs::path busy = folder / "busy";
  write_file(busy / "inside.txt");
  write_file(folder / "zzz.txt");
  write_file(folder / "sub" / "b.txt");
  const HANDLE held =
      CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  clear_directory_contents(utf8_of(folder));
  CloseHandle(held);

  EXPECT_TRUE(fs::exists(busy / "inside.txt"));
  EXPECT_FALSE(fs::exists(folder / "zzz.txt"));
  EXPECT_FALSE(fs::exists(folder / "sub"));
}

// Entries are reached through their parents' handles, so a tree deeper than any path the
// system takes without the long-path prefix is cleared all the same.
TEST(ClearDirectoryContents, ClearsATreeDeeperThanTheLongestPlainPath) {
  const ScratchFolder scratch;
  const fs::path folder = scratch.path() / "cleared";
  std::wstring deep = L"\\\\?\\" + fs::absolute(folder).wstring();
  ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
  for (int level = 0; level < 40; ++level) {
    deep += L"\\level-" + std::to_wstring(level) + L"-xxxxxxxx";
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << level;
  }
  ASSERT_GT(deep.size(), 4u + MAX_PATH);
  const HANDLE file = CreateFileW((deep + L"\\deepest.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);

  clear_directory_contents(utf8_of(folder));

  EXPECT_TRUE(is_empty_folder(folder));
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
