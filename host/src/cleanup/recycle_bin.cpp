#include "cleanup/recycle_bin.hpp"

#include <windows.h>
#include <shellapi.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"

#include "cleanup/com_apartment.hpp"

namespace quenloft {

void empty_recycle_bin() {
  const ComApartment apartment;  // the bins of other drives are reached through the shell's objects
  // An already empty bin reports a failure too; either way there is nothing to do about it.
  const HRESULT result =
      SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
  if (FAILED(result)) appshell::win32::report_ignored(appshell::win32::system_error("SHEmptyRecycleBinW", result));
}

}  // namespace quenloft
