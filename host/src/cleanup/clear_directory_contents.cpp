#include "cleanup/clear_directory_contents.hpp"

#include <windows.h>

#include <vector>

#include "appshell/win32/handles.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/clear_open_folder.hpp"

namespace quenloft {

void clear_directory_contents(std::string_view folder, const FolderWalkHook& hook) {
  if (folder.empty()) return;
  const std::vector<wchar_t> path = appshell::win32::to_wide_string(folder);
  // The folder itself is opened by its path, following a link there as listing it by path
  // did: it comes from the environment, not from inside a folder that others can write.
  const appshell::win32::UniqueHandle top = appshell::win32::own_handle(CreateFileW(
      path.data(), FILE_LIST_DIRECTORY | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!top) return;
  clear_open_folder(top.get(), hook);
}

}  // namespace quenloft
