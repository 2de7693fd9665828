// Which folders named by the environment may be cleared: the decision on the text, against
// a fixed set of refused folders, and the system's own set.

#include "cleanup/deletion_root.hpp"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cleanup/protected_folders.hpp"
#include "support/scratch_folder.hpp"

namespace quenloft {
namespace {

TEST(DeletionRoot, RefusesWhatIsNotAnAbsoluteFolderOfItsOwn) {
  const std::vector<std::wstring> refused = {
      LR"(C:\Users\me)",      LR"(C:\Users)",      LR"(C:\Windows)",         LR"(C:\Windows\System32)",
      LR"(C:\Program Files)", LR"(\\srv\home\me)", L"C:\\Users\\\u00C9lise",
  };
  // One spelling of a root and whether it may be cleared.
  struct Case {
    const wchar_t* root;
    bool clearable;
  };
  for (const Case& c : {
           // relative, drive-relative, rooted without a drive, devices and volumes, streams
           Case{L"", false},
           Case{L".", false},
           Case{L"Temp", false},
           Case{LR"(..\Temp)", false},
           Case{L"C:", false},
           Case{L"C:Temp", false},
           Case{LR"(\Temp)", false},
           Case{L"/Temp", false},
           Case{LR"(\\.\C:\Temp)", false},
           Case{LR"(\\?\Volume{0b1c}\Temp)", false},
           Case{LR"(\\server)", false},
           Case{LR"(C:\Temp::$INDEX_ALLOCATION)", false},
           // the root of a drive or a share, however spelt
           Case{LR"(C:\)", false},
           Case{L"c:/", false},
           Case{LR"(C:\\)", false},
           Case{LR"(C:\.)", false},
           Case{LR"(C:\Temp\..)", false},
           Case{LR"(C:\..\..)", false},
           Case{LR"(C:\...)", false},
           Case{LR"(\\?\C:\)", false},
           Case{LR"(\\srv\share)", false},
           Case{LR"(\\srv\share\)", false},
           Case{LR"(\\srv\share\Temp\..)", false},
           // a refused folder, however spelt
           Case{LR"(C:\Users\me)", false},
           Case{LR"(c:\USERS\ME)", false},
           Case{L"C:/Users/me/", false},
           Case{LR"(C:\Users\me\.)", false},
           Case{LR"(C:\Users\me\AppData\Local\..\..)", false},
           Case{LR"(C:\Users\me.)", false},
           Case{LR"(C:\Users\me \)", false},
           Case{LR"(C:\Users\me\...)", false},
           Case{LR"(\\?\C:\Users\me)", false},
           Case{LR"(C:\Users)", false},
           Case{LR"(C:\Windows)", false},
           Case{LR"(C:\Windows\Temp\..\System32)", false},
           Case{LR"(C:\Program Files\)", false},
           Case{LR"(\\SRV\Home\me\)", false},
           Case{LR"(\\?\UNC\srv\home\me)", false},
           Case{L"c:\\users\\\u00E9LISE", false},
           // folders of their own
           Case{LR"(C:\Users\me\AppData\Local\Temp)", true},
           Case{L"c:/users/me/appdata/local/temp/", true},
           Case{LR"(C:\Users\meme)", true},
           Case{LR"(C:\Users\me\Temp\..\Cache)", true},
           Case{LR"(C:\Windows\Temp)", true},
           Case{LR"(C:\Program Files (x86)\Cache)", true},
           Case{LR"(D:\Windows)", true},
           Case{LR"(\\srv\share\Temp)", true},
           Case{LR"(\\srv\home\me\Temp)", true},
           Case{LR"(\\?\C:\Temp)", true},
           Case{LR"(\\?\UNC\srv\share\Temp)", true},
       }) {
    // The root is printed as UTF-8 so a failing row names itself in the output.
    EXPECT_EQ(is_clearable_root(c.root, refused), c.clearable) << testing::utf8_of(c.root);
  }
}

// The folders as the system gives them to programs that ask it; none of them may be
// cleared, whatever the environment says.
TEST(DeletionRoot, TheSystemsOwnFoldersAreRefused) {
  // The refused set is built only from the paths the system reports, not from fixed text.
  std::vector<std::wstring> refused;
  for (const ProtectedFolder& folder : system_protected_folders()) refused.push_back(folder.path);

  struct Case {
    const char* name;
    int csidl;
  };
  // Six folders asked of the system by CSIDL; each one must be refused exactly as the system
  // spells it.
  for (const Case& c : {
           Case{"profile", CSIDL_PROFILE},
           Case{"Windows", CSIDL_WINDOWS},
           Case{"system", CSIDL_SYSTEM},
           Case{"Program Files", CSIDL_PROGRAM_FILES},
           Case{"local application data", CSIDL_LOCAL_APPDATA},
           Case{"program data", CSIDL_COMMON_APPDATA},
       }) {
    wchar_t path[MAX_PATH] = {};
    // ASSERT ends the test if the system cannot give a folder, since the checks below would test
    // an empty path.
    ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << c.name;
    EXPECT_FALSE(is_clearable_root(path, refused)) << c.name << ": " << testing::utf8_of(path);
    // The folder holding the profile, such as C:\Users above C:\Users\me, has no CSIDL here, yet
    // it must be refused as well.
    if (c.csidl == CSIDL_PROFILE) {
      const std::wstring holder = std::filesystem::path(path).parent_path().wstring();
      EXPECT_FALSE(is_clearable_root(holder, refused)) << "the profiles' folder " << testing::utf8_of(holder);
    }
  }
  // A scratch folder the test owns must stay clearable, which shows the refusals above come from
  // the protected set and not from refusing every root.
  const testing::ScratchFolder scratch;
  EXPECT_TRUE(is_clearable_root(scratch.path().wstring(), refused));
}

}  // namespace
}  // namespace quenloft
