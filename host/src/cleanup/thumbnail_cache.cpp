/*
 * Lists the names directly in a folder and deletes those whose UTF-8 form begins with the
 * thumbcache prefix, each joined to the folder's path. A folder that cannot be listed is left
 * alone.
 */
#include "cleanup/thumbnail_cache.hpp"

#include <string>

#include "appshell/win32/path_join.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/delete_file.hpp"
#include "cleanup/directory_listing.hpp"

namespace quenloft {
namespace {

constexpr std::string_view kThumbnailCachePrefix = "thumbcache_";

// A name with an unpaired surrogate does not survive the trip through UTF-8 unchanged.
bool is_thumbnail_cache_name(const std::wstring& name) {
  const std::string text = appshell::win32::from_wide(name);
  if (appshell::win32::to_wide(text) != name) return false;
  // starts_with compares bytes exactly, so the prefix's letter case must match.
  return text.starts_with(kThumbnailCachePrefix);
}

}  // namespace

void delete_thumbnail_cache_files(std::string_view folder) {
  const std::vector<wchar_t> wide = appshell::win32::to_wide_string(folder);
  const std::wstring path(wide.data());
  const auto names = list_directory(path);
  if (!names) return;
  for (const std::wstring& name : *names) {
    if (is_thumbnail_cache_name(name)) delete_file(appshell::win32::join_path<wchar_t>(path, name));
  }
}

}  // namespace quenloft
