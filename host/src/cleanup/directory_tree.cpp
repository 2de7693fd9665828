/*
 * Works by path. remove_directory_tree reads each path's attributes without following links and
 * deletes a link or a file through remove_link or delete_file. Otherwise it recurses into
 * list_directory's names, then removes the emptied folder, so the tree's depth uses the call
 * stack. is_directory_following_links instead follows a link to its target.
 */
#include "cleanup/directory_tree.hpp"

#include <windows.h>

#include "cleanup/delete_file.hpp"
#include "cleanup/directory_listing.hpp"
#include "cleanup/path_join.hpp"
#include "appshell/win32/handles.hpp"

namespace quenloft {
namespace {

bool has(DWORD attributes, DWORD flag) { return (attributes & flag) != 0; }

// The link itself: a directory link (junction, directory symlink) is removed like an empty
// folder, any other like a file.
void remove_link(const std::wstring& path, DWORD attributes) {
  // RemoveDirectoryW on a directory link removes the link itself and leaves the target's contents.
  if (has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
    (void)RemoveDirectoryW(path.c_str());
  } else {
    delete_file(path);
  }
}

}  // namespace

bool is_directory_following_links(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) return has(attributes, FILE_ATTRIBUTE_DIRECTORY);
  // A link: what counts is its target. Opening without FILE_FLAG_OPEN_REPARSE_POINT follows it.
  const appshell::win32::UniqueHandle target = appshell::win32::own_handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // A link whose target cannot be opened or read counts as not a directory.
  if (!target) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(target.get(), &information)) return false;
  return has(information.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
}

void remove_directory_tree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if (has(attributes, FILE_ATTRIBUTE_REPARSE_POINT)) {
    remove_link(path, attributes);
    return;
  }
  if (!has(attributes, FILE_ATTRIBUTE_DIRECTORY)) {
    delete_file(path);
    return;
  }
  // A folder that cannot be listed still gets RemoveDirectoryW, which only succeeds if it is
  // empty.
  if (const auto names = list_directory(path)) {
    for (const std::wstring& name : *names) remove_directory_tree(join_path<wchar_t>(path, name));
  }
  (void)RemoveDirectoryW(path.c_str());
}

}  // namespace quenloft
