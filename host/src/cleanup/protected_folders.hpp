#pragma once
// The system's own folders, which no folder taken from the environment may be.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quenloft {

enum class SystemFolder { Profile, Profiles, Windows, System, ProgramFiles, LocalAppData, RoamingAppData, ProgramData };

struct ProtectedFolder {
  SystemFolder kind;
  std::wstring path;
};

// Asked of the system (its known folders, GetSystemDirectoryW, GetSystemWindowsDirectoryW),
// never of the environment: the user's profile and the folder holding it, the Windows and
// system folders, the Program Files folders and the application data folders. Each comes
// as the system names it and, where it can be opened, as the path it leads to, so that a
// link to one is caught too.
std::vector<ProtectedFolder> system_protected_folders();

// The path that opening `path` reaches, links followed and short names made long, in the
// system's "\\?\" form; nullopt when it cannot be opened.
std::optional<std::wstring> final_path_of(std::wstring_view path);

}  // namespace quenloft
