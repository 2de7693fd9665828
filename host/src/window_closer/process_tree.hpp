#pragma once
// Which processes descend from which: the processes a program starts (the system web view's
// browser processes among them) are part of it, not other programs.

#include <windows.h>

namespace quenloft {

// True when `process_id` is `ancestor` or was started, directly or further down, by it. A
// process list that cannot be taken counts as no descent.
bool is_same_or_descendant(DWORD process_id, DWORD ancestor);

}  // namespace quenloft
