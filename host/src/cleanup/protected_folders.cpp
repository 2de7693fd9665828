/*
 * Gathers the system's own folders from known-folder queries and the Windows directory calls and
 * tags each with its kind. It then appends, for each one that opens, the final path it leads to.
 * Helpers turn a failed or empty query into nullopt, so a folder that cannot be found is simply
 * absent. Duplicates are not removed, since several queries may name the same folder.
 */
#include "cleanup/protected_folders.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <array>
#include <utility>

#include "appshell/win32/co_task_text.hpp"
#include "appshell/win32/handles.hpp"
#include "cleanup/deletion_root.hpp"

namespace quenloft {
namespace {

std::optional<std::wstring> known_folder(REFKNOWNFOLDERID id) {
  appshell::win32::CoTaskText path;  // freed also on failure, as the call asks
  // KF_FLAG_DONT_VERIFY gives the path even when the folder does not exist, so it is listed
  // without a check that it is there.
  if (FAILED(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, path.put()))) return std::nullopt;
  std::wstring folder = path.wide();
  if (folder.empty()) return std::nullopt;
  return folder;
}

template <class Query>
std::optional<std::wstring> system_path(Query query) {
  std::wstring buffer(MAX_PATH, L'\0');
  UINT length = query(buffer.data(), static_cast<UINT>(buffer.size()));
  if (length >= buffer.size()) {  // too small: the length asked for, terminator included
    buffer.resize(length);
    length = query(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  // Worked case: for a 300-unit path the first call returns 301, the buffer grows to 301, and the
  // second call returns 300, which is kept. A second result that is still too large (the path
  // changed in between) or 0 gives nullopt.
  if (length == 0 || length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return buffer;
}

// The folder holding `path`, unless `path` is already a root.
std::optional<std::wstring> parent_of(const std::wstring& path) {
  const std::optional<std::wstring> normalized = normalize_absolute_path(path);
  if (!normalized) return std::nullopt;
  // A parent that would be a drive's root is refused as one anyway.
  const std::size_t last = normalized->find_last_of(L'\\');
  // A last backslash at index 2 or below, as in C:\Users, leaves a drive root or less as the
  // parent, so there is none.
  if (last == std::wstring::npos || last < 3) return std::nullopt;
  return normalized->substr(0, last);
}

}  // namespace

std::optional<std::wstring> final_path_of(std::wstring_view path) {
  const std::wstring text(path);
  // No access asked for: the name is all that is wanted, and a folder opens only with
  // backup semantics.
  const appshell::win32::UniqueHandle handle = appshell::win32::own_handle(
      CreateFileW(text.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::nullopt;
  std::wstring buffer(MAX_PATH, L'\0');
  // When the buffer is too small the call returns the size needed, terminator included, and the
  // loop retries with that size. Success returns the length without the terminator, which is below
  // the buffer size.
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(length);  // the size asked for, terminator included
  }
}

std::vector<ProtectedFolder> system_protected_folders() {
  std::vector<ProtectedFolder> folders;
  const auto add = [&folders](SystemFolder kind, const std::optional<std::wstring>& path) {
    if (path) folders.push_back({kind, *path});
  };
  const std::optional<std::wstring> profile = known_folder(FOLDERID_Profile);
  add(SystemFolder::Profile, profile);
  add(SystemFolder::Profiles, known_folder(FOLDERID_UserProfiles));
  // The folder holding the profile is also added as Profiles beside the known folder, so both
  // count when they differ.
  if (profile) add(SystemFolder::Profiles, parent_of(*profile));
  add(SystemFolder::Windows, known_folder(FOLDERID_Windows));
  add(SystemFolder::Windows, system_path(GetSystemWindowsDirectoryW));
  add(SystemFolder::Windows, system_path(GetWindowsDirectoryW));
  add(SystemFolder::System, known_folder(FOLDERID_System));
  add(SystemFolder::System, known_folder(FOLDERID_SystemX86));
  add(SystemFolder::System, system_path(GetSystemDirectoryW));
  for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_ProgramFilesX64}) {
    add(SystemFolder::ProgramFiles, known_folder(*id));
  }
  add(SystemFolder::LocalAppData, known_folder(FOLDERID_LocalAppData));
  add(SystemFolder::RoamingAppData, known_folder(FOLDERID_RoamingAppData));
  add(SystemFolder::ProgramData, known_folder(FOLDERID_ProgramData));

  // Only the folders named so far are resolved: the fixed bound keeps the loop off the entries it
  // appends. folders[i] is indexed afresh on each pass because push_back may reallocate.
  const std::size_t named = folders.size();
  for (std::size_t i = 0; i < named; ++i) {
    std::optional<std::wstring> final_path = final_path_of(folders[i].path);
    if (final_path) folders.push_back({folders[i].kind, std::move(*final_path)});
  }
  return folders;
}

}  // namespace quenloft
