#pragma once
// Starting a program through the shell, hidden, with a verb such as "runas".

#include <string_view>

namespace quenloft {

// ShellExecuteExW with no window and no folder, shown hidden, with COM initialised on the
// calling thread for the call. Texts are UTF-8; `file` should be a full path, since a bare
// name is looked for in the current folder first. The result is not looked at and the
// program is not waited for.
void launch_elevated_hidden(std::string_view verb, std::string_view file, std::string_view parameters);

}  // namespace quenloft
