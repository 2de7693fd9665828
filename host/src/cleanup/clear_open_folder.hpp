#pragma once
// Emptying a folder through its handle, so that nothing outside it can be reached.

#include <windows.h>

#include "cleanup/folder_walk_hook.hpp"

namespace quenloft {

// Deletes everything inside the folder the handle (FILE_LIST_DIRECTORY, synchronous) is
// open on, and leaves the folder itself. Every entry is opened through its parent's handle
// without following links, the handle's own attributes decide what it is, and it is deleted
// through that handle. A link is deleted as itself and never entered, also when it took an
// entry's place after the listing. What is in use, refused, or not the object that was
// listed stays, and the next entry follows.
void clear_open_folder(HANDLE top, const FolderWalkHook& hook = {});

}  // namespace quenloft
