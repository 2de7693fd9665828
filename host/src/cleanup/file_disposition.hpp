#pragma once
// Marking an open file or folder for deletion.

#include <windows.h>

namespace quenloft {

// The extended disposition class, 21 in the system's numbering. The MinGW headers only
// declare it for a _WIN32_WINNT newer than the one this program builds for.
inline constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// How systems without the extended disposition (before Windows 10 1809, Wine, some file
// systems) refuse it.
inline bool is_unsupported_request(DWORD error) {
  return error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_CALL_NOT_IMPLEMENTED;
}

// Deletes what a handle was opened on (it needs DELETE access; FILE_WRITE_ATTRIBUTES too
// for a read-only one on older systems); it goes when the last handle closes. POSIX
// semantics where the system has them, so the name goes at once and the parent can be
// removed right after. One deleter serves one walk: once the system has refused the
// extended disposition it is not asked again for every entry.
class HandleDeleter {
 public:
  // `attributes` are the handle's own; a read-only attribute cleared for the delete is put
  // back when the delete still fails. A read-only file with more than one link stays where
  // the extended disposition is refused: its attribute is not cleared. False when it stays.
  bool operator()(HANDLE handle, DWORD attributes);

 private:
  bool extended_refused_ = false;
};

}  // namespace quenloft
