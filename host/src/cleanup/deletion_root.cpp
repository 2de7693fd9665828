/*
 * Reduces an absolute path to one spelling so that two spellings of one folder compare equal, and
 * refuses any path it cannot reduce. normalize turns slashes into backslashes, drops a "\\?\"
 * prefix, splits off a drive ("C:") or share ("\\server\share") prefix, and segments_of folds the
 * rest. is_clearable_root normalises the candidate and each refused folder the same way, then
 * compares them ordinally, ignoring case.
 */
#include "cleanup/deletion_root.hpp"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace quenloft {
namespace {

// Set when no segment follows the prefix, as for "C:\" or "\\srv\share\..", which
// is_clearable_root refuses.
struct NormalizedPath {
  std::wstring text;
  bool is_root;  // a drive's root or a share's
};

bool is_drive_letter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Splits at backslashes; nullopt when a segment holds a ":" (a stream, such as
// "::$INDEX_ALLOCATION", which opens the folder before it).
std::optional<std::vector<std::wstring_view>> segments_of(std::wstring_view rest) {
  std::vector<std::wstring_view> segments;
  while (!rest.empty()) {
    const std::size_t end = rest.find(L'\\');
    std::wstring_view segment = rest.substr(0, end);
    rest = end == std::wstring_view::npos ? std::wstring_view() : rest.substr(end + 1);
    // A ":" in any segment rejects the whole path rather than cutting it off, so is_clearable_root
    // refuses it outright.
    if (segment.find(L':') != std::wstring_view::npos) return std::nullopt;
    // ".." drops the last kept segment; at the prefix there is none, so "C:\..\Windows" becomes
    // "C:\Windows".
    if (segment == L"..") {
      if (!segments.empty()) segments.pop_back();
      continue;
    }
    // "Windows." and "Windows " open "Windows"; "..." opens the folder it is in.
    while (!segment.empty() && (segment.back() == L'.' || segment.back() == L' ')) segment.remove_suffix(1);
    // Segments that trim to nothing ("", ".", "...") are dropped, so "C:\a\\.\b" gives "a" and
    // "b".
    if (!segment.empty()) segments.push_back(segment);
  }
  return segments;
}

std::optional<NormalizedPath> normalize(std::wstring_view path) {
  std::wstring text(path);
  for (wchar_t& c : text) {
    if (c == L'/') c = L'\\';
  }
  std::wstring_view view(text);
  std::wstring prefix;
  // "\\?\UNC\srv\share" is rewritten to "\\srv\share". After "\\?\" only a drive path may follow;
  // anything else is refused.
  if (view.starts_with(L"\\\\?\\")) {
    view.remove_prefix(4);
    if (view.size() >= 4 && CompareStringOrdinal(view.data(), 4, L"UNC\\", 4, TRUE) == CSTR_EQUAL) {
      std::wstring unc = L"\\\\" + std::wstring(view.substr(4));
      text = std::move(unc);
      view = text;
    } else if (!(view.size() >= 3 && is_drive_letter(view[0]) && view[1] == L':' && view[2] == L'\\')) {
      return std::nullopt;  // a volume or device name
    }
  }

  std::wstring_view rest;
  if (view.size() >= 3 && is_drive_letter(view[0]) && view[1] == L':' && view[2] == L'\\') {
    const wchar_t drive = view[0] >= L'a' ? static_cast<wchar_t>(view[0] - L'a' + L'A') : view[0];
    prefix = {drive, L':'};
    rest = view.substr(3);
  } else if (view.starts_with(L"\\\\")) {
    view.remove_prefix(2);
    const std::size_t server_end = view.find(L'\\');
    if (server_end == std::wstring_view::npos) return std::nullopt;
    const std::wstring_view server = view.substr(0, server_end);
    view.remove_prefix(server_end + 1);
    const std::size_t share_end = view.find(L'\\');
    const std::wstring_view share = view.substr(0, share_end);
    // "\\.\" and "\\?\" name devices, not servers.
    if (server.empty() || server == L"." || server == L"?" || share.empty() || share == L"." || share == L"..") {
      return std::nullopt;
    }
    if (server.find(L':') != std::wstring_view::npos || share.find(L':') != std::wstring_view::npos) {
      return std::nullopt;
    }
    prefix = L"\\\\" + std::wstring(server) + L"\\" + std::wstring(share);
    rest = share_end == std::wstring_view::npos ? std::wstring_view() : view.substr(share_end + 1);
  } else {
    return std::nullopt;
  }

  const std::optional<std::vector<std::wstring_view>> segments = segments_of(rest);
  if (!segments) return std::nullopt;
  // A drive root keeps its separator ("C:\"), a share root does not. Other paths join the segments
  // with "\": "c:/Windows/./Temp/" gives "C:\Windows\Temp".
  NormalizedPath normalized{prefix, segments->empty()};
  if (normalized.is_root && prefix.size() == 2) normalized.text += L'\\';
  for (const std::wstring_view segment : *segments) {
    normalized.text += L'\\';
    normalized.text += segment;
  }
  return normalized;
}

// As the file system compares names: ordinal, with its upper-case mapping.
bool same_ignoring_case(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::optional<std::wstring> normalize_absolute_path(std::wstring_view path) {
  std::optional<NormalizedPath> normalized = normalize(path);
  if (!normalized) return std::nullopt;
  return std::move(normalized->text);
}

bool is_clearable_root(std::wstring_view root, std::span<const std::wstring> refused) {
  const std::optional<NormalizedPath> candidate = normalize(root);
  // A path that does not normalise, or that is a drive or share root, is refused before the list
  // is read. A refused entry that does not normalise matches nothing.
  if (!candidate || candidate->is_root) return false;
  return std::ranges::none_of(refused, [&](const std::wstring& folder) {
    const std::optional<NormalizedPath> other = normalize(folder);
    return other && same_ignoring_case(candidate->text, other->text);
  });
}

}  // namespace quenloft
