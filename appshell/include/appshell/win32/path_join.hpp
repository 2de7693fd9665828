#pragma once
// Joining a folder and a relative path the way Windows reads them.

#include <string>
#include <string_view>

namespace appshell::win32 {

// `folder` + "\" + `relative`, without a second separator when the folder already ends in
// one ("\" or "/"). An empty `relative` gives the folder itself. Forward slashes inside
// `relative` are kept: Windows takes both characters as separators.
template <class Char>
std::basic_string<Char> join_path(std::basic_string_view<Char> folder, std::basic_string_view<Char> relative) {
  std::basic_string<Char> joined(folder);
  if (relative.empty()) return joined;
  if (!joined.empty() && joined.back() != Char('\\') && joined.back() != Char('/')) joined += Char('\\');
  joined += relative;
  return joined;
}

}  // namespace appshell::win32
