#pragma once
// Removing a folder with everything inside it, never following a link.

#include <string>

namespace quenloft {

// True when the path is a directory or a link to one. A path whose attributes cannot be
// read is not.
bool is_directory_following_links(const std::wstring& path);

// Removes the folder and its contents. A link, at the top or anywhere inside, is removed
// as a link and its target is left alone. What cannot be removed stays.
void remove_directory_tree(const std::wstring& path);

}  // namespace quenloft
