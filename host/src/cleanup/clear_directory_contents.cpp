#include "cleanup/clear_directory_contents.hpp"

#include <string>

#include "cleanup/delete_file.hpp"
#include "cleanup/directory_listing.hpp"
#include "cleanup/directory_tree.hpp"
#include "cleanup/path_join.hpp"
#include "appshell/win32/wide_text.hpp"

namespace quenloft {

void clear_directory_contents(std::string_view folder) {
  const std::vector<wchar_t> wide = appshell::win32::to_wide_string(folder);
  const std::wstring path(wide.data());
  const auto names = list_directory(path);
  if (!names) return;
  for (const std::wstring& name : *names) {
    const std::wstring entry = join_path<wchar_t>(path, name);
    if (is_directory_following_links(entry)) {
      remove_directory_tree(entry);
    } else {
      delete_file(entry);
    }
  }
}

}  // namespace quenloft
