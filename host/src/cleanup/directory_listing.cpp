/*
 * Lists a folder with FindFirstFileExW on "folder\*", asking for basic information and large
 * fetches, and keeps every name but "." and "..". UniqueFind closes the search handle on each
 * return.
 */
#include "cleanup/directory_listing.hpp"

#include <windows.h>

#include <memory>
#include <string_view>

#include "appshell/win32/path_join.hpp"

namespace quenloft {
namespace {

struct FindCloser {
  void operator()(HANDLE handle) const { FindClose(handle); }
};
using UniqueFind = std::unique_ptr<void, FindCloser>;

bool is_self_or_parent(std::wstring_view name) { return name == L"." || name == L".."; }

}  // namespace

std::optional<std::vector<std::wstring>> list_directory(const std::wstring& folder) {
  if (folder.empty()) return std::nullopt;
  const std::wstring pattern = appshell::win32::join_path<wchar_t>(folder, L"*");
  WIN32_FIND_DATAW entry{};
  const HANDLE first = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                        FIND_FIRST_EX_LARGE_FETCH);
  if (first == INVALID_HANDLE_VALUE) return std::nullopt;
  const UniqueFind search(first);

  std::vector<std::wstring> names;
  do {
    if (!is_self_or_parent(entry.cFileName)) names.emplace_back(entry.cFileName);
  } while (FindNextFileW(search.get(), &entry));
  return names;
}

}  // namespace quenloft
