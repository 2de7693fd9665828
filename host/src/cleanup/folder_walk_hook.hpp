#pragma once
// A look into the folder clearing at the moments an outside change would hurt most.

#include <functional>
#include <string_view>

namespace quenloft {

enum class FolderWalkStep {
  Listed,  // an entry was listed and is about to be opened
  Opened,  // an entry was opened as a folder and is about to be listed
};

// Called with the step and the entry's name; the program passes none. Tests use it to swap
// an entry for a link at exactly these moments.
using FolderWalkHook = std::function<void(FolderWalkStep step, std::wstring_view name)>;

}  // namespace quenloft
