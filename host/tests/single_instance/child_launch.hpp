#pragma once
// Launches of this test program as a later instance: each child runs only
// `ChildLaunch.DISABLED_Run`, with the given extra arguments, in the given working directory.

#include <string>

#include "support/child_process.hpp"

namespace quenloft::testing {

class ChildLaunch : public ChildProcess {
 public:
  ChildLaunch(const std::wstring& extra, const std::wstring& directory)
      : ChildProcess(L"ChildLaunch.DISABLED_Run", extra, directory) {}
};

}  // namespace quenloft::testing
