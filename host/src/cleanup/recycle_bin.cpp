#include "cleanup/recycle_bin.hpp"

#include <windows.h>
#include <shellapi.h>

#include "cleanup/com_apartment.hpp"

namespace quenloft {

void empty_recycle_bin() {
  const ComApartment apartment;  // the bins of other drives are reached through the shell's objects
  // An already empty bin reports a failure too; either way there is nothing to do about it.
  (void)SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

}  // namespace quenloft
