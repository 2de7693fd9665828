#include "cleanup/delete_file.hpp"

#include <windows.h>

#include "cleanup/file_disposition.hpp"
#include "appshell/win32/handles.hpp"

namespace quenloft {
namespace {

// Marks the file for deletion past its read-only attribute; it goes when the handle closes.
// Opened without backup semantics, so a directory cannot be opened and stays. Returns
// false with the last error set when the open or the marking failed.
bool mark_for_deletion(const std::wstring& path) {
  const appshell::win32::UniqueHandle file = appshell::win32::own_handle(CreateFileW(path.c_str(), DELETE,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return false;
  FILE_DISPOSITION_INFO_EX disposition{};
  disposition.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                      FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
  return SetFileInformationByHandle(file.get(), kFileDispositionInfoEx, &disposition, sizeof disposition) != FALSE;
}

// Systems before Windows 10 1809, and Wine, do not take the extended disposition. There
// the read-only attribute is cleared first; if the delete still fails it is put back, so a
// file that stays is left as it was found.
void delete_clearing_read_only(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return;
  if (!SetFileAttributesW(path.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY))) return;
  if (!DeleteFileW(path.c_str())) (void)SetFileAttributesW(path.c_str(), attributes);
}

}  // namespace

void delete_file(const std::wstring& path) {
  if (DeleteFileW(path.c_str())) return;
  if (GetLastError() != ERROR_ACCESS_DENIED) return;
  if (mark_for_deletion(path)) return;
  if (is_unsupported_request(GetLastError())) delete_clearing_read_only(path);
}

}  // namespace quenloft
