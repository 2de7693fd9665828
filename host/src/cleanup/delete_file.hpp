#pragma once
// Deleting one file, read-only ones included.

#include <string>

namespace quenloft {

// Deletes the file (a link is deleted as a link). A read-only file is deleted too. A
// directory is never removed here. Failures (in use, protected, missing) leave it as it is.
void delete_file(const std::wstring& path);

}  // namespace quenloft
