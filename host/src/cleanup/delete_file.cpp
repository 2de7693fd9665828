#include "cleanup/delete_file.hpp"

#include <windows.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/file_disposition.hpp"

namespace quenloft {
namespace {

// Opened without backup semantics, so a directory cannot be opened and stays; the link
// itself, not its target. FILE_WRITE_ATTRIBUTES only serves to clear a read-only attribute
// where the extended disposition is refused; without it the delete may still be allowed.
appshell::win32::UniqueHandle open_for_deletion(const std::wstring& path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  for (const DWORD access : {DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, DELETE | FILE_READ_ATTRIBUTES}) {
    appshell::win32::UniqueHandle file = appshell::win32::own_handle(
        CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file || GetLastError() != ERROR_ACCESS_DENIED) return file;
  }
  return {};
}

}  // namespace

void delete_file(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return;
  if (GetLastError() != ERROR_ACCESS_DENIED) return;
  // Read-only, perhaps: the deleter marks it past the attribute.
  const appshell::win32::UniqueHandle file = open_for_deletion(path);
  if (!file) return;
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic)) return;
  HandleDeleter delete_it;
  if (!delete_it(file.get(), basic.FileAttributes)) {
    const DWORD code = GetLastError();
    appshell::win32::report_ignored(
        appshell::win32::system_error("deleting " + appshell::win32::from_wide(path), code));
  }
}

}  // namespace quenloft
