#include "cleanup/file_disposition.hpp"

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"

namespace quenloft {
namespace {

bool mark(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// The attribute belongs to the file, not to the name: clearing it for one link clears it for
// every other, and leaves it cleared there for good when the process ends in between or
// the delete goes through. A count that cannot be read is taken as more than one.
bool has_other_links(HANDLE handle, DWORD attributes) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;  // a folder has one name
  FILE_STANDARD_INFO standard{};
  if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) return true;
  return standard.NumberOfLinks > 1;
}

bool set_attributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};  // zero times: left as they are
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != FALSE;
}

}  // namespace

bool HandleDeleter::operator()(HANDLE handle, DWORD attributes) {
  if (!extended_refused_) {
    FILE_DISPOSITION_INFO_EX extended{};
    extended.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS |
                     FILE_DISPOSITION_FLAG_IGNORE_READONLY_ATTRIBUTE;
    if (SetFileInformationByHandle(handle, kFileDispositionInfoEx, &extended, sizeof extended)) return true;
    if (!is_unsupported_request(GetLastError())) return false;
    extended_refused_ = true;
  }
  if (mark(handle)) return true;
  if (GetLastError() != ERROR_ACCESS_DENIED || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
  if (has_other_links(handle, attributes)) return false;

  // Only these can be set through the handle; none left means "normal", as 0 would mean
  // "unchanged".
  constexpr DWORD kSettable = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD kept = attributes & kSettable;
  if (!set_attributes(handle, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) return false;
  if (mark(handle)) return true;
  const DWORD refused = GetLastError();
  // Failing, this only leaves the file writable; the delete's own failure is the caller's.
  if (!set_attributes(handle, kept | FILE_ATTRIBUTE_READONLY)) {
    appshell::win32::report_ignored(appshell::win32::last_error("putting a read-only attribute back"));
  }
  SetLastError(refused);
  return false;
}

}  // namespace quenloft
