/*
 * Lists a folder through its handle: each GetFileInformationByHandleEx call fills the buffer with
 * chained records, which are walked by their next-entry offsets and copied, except the self and
 * parent names. Only a failed first call is an error.
 */
#include "cleanup/folder_entries.hpp"

#include <string_view>

namespace quenloft {
namespace {

bool is_self_or_parent(std::wstring_view name) { return name == L"." || name == L".."; }

}  // namespace

std::optional<std::vector<FolderEntry>> list_folder_entries(HANDLE folder) {
  // 64 KiB a call, aligned as the records are.
  std::vector<std::uint64_t> buffer(8192);
  std::vector<FolderEntry> entries;
  bool first = true;
  while (GetFileInformationByHandleEx(folder, FileIdBothDirectoryInfo, buffer.data(),
                                      static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
    first = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.data());
    for (;;) {
      const auto* record = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes);
      // FileNameLength counts bytes and the name has no terminator, so the view is sized in units:
      // 10 bytes give 5 units.
      const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(wchar_t));
      if (!is_self_or_parent(name)) {
        entries.push_back(
            {std::wstring(name), record->FileAttributes, static_cast<std::uint64_t>(record->FileId.QuadPart)});
      }
      if (record->NextEntryOffset == 0) break;
      bytes += record->NextEntryOffset;
    }
  }
  // A first call that fails with ERROR_NO_MORE_FILES means an empty folder; a failure after any
  // successful call just ends the loop with what was read.
  if (first && GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return entries;
}

}  // namespace quenloft
