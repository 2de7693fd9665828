#include "cleanup/open_in_folder.hpp"

#include <winternl.h>

#include <array>

namespace quenloft {
namespace {

// The statuses of a kind that does not match the open's FILE_DIRECTORY_FILE or
// FILE_NON_DIRECTORY_FILE; the MinGW headers leave them out.
constexpr NTSTATUS kNotADirectory = static_cast<NTSTATUS>(0xC0000103);
constexpr NTSTATUS kFileIsADirectory = static_cast<NTSTATUS>(0xC00000BA);
constexpr NTSTATUS kAccessDenied = static_cast<NTSTATUS>(0xC0000022);

constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

NTSTATUS open_relative(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options, HANDLE* opened) {
  UNICODE_STRING unicode_name;
  unicode_name.Buffer = const_cast<wchar_t*>(name.data());
  unicode_name.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  unicode_name.MaximumLength = unicode_name.Length;
  OBJECT_ATTRIBUTES object{};
  InitializeObjectAttributes(&object, &unicode_name, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status{};
  return NtOpenFile(opened, access, &object, &status, kShareAll,
                    options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_FOR_BACKUP_INTENT);
}

// FILE_WRITE_ATTRIBUTES only serves to clear a read-only attribute on systems without the
// extended disposition; where it is refused, the delete may still be allowed.
NTSTATUS open_kind(HANDLE folder, std::wstring_view name, bool as_folder, HANDLE* opened) {
  const ACCESS_MASK base = DELETE | FILE_READ_ATTRIBUTES | SYNCHRONIZE | (as_folder ? FILE_LIST_DIRECTORY : 0);
  const ULONG kind = as_folder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE;
  NTSTATUS status = open_relative(folder, name, base | FILE_WRITE_ATTRIBUTES, kind, opened);
  if (status == kAccessDenied) status = open_relative(folder, name, base, kind, opened);
  return status;
}

}  // namespace

std::optional<OpenedEntry> open_in_folder(HANDLE folder, std::wstring_view name, bool as_folder) {
  if (name.size() * sizeof(wchar_t) > 0xFFFF) return std::nullopt;
  HANDLE opened = nullptr;
  NTSTATUS status = open_kind(folder, name, as_folder, &opened);
  if (status == kNotADirectory || status == kFileIsADirectory) status = open_kind(folder, name, !as_folder, &opened);
  if (!NT_SUCCESS(status)) return std::nullopt;
  appshell::win32::UniqueHandle handle = appshell::win32::own_handle(opened);

  // Two small queries rather than GetFileInformationByHandle, which asks for the volume too
  // and costs Wine several times as much, for every entry.
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(handle.get(), FileBasicInfo, &basic, sizeof basic)) return std::nullopt;
  struct {
    LARGE_INTEGER IndexNumber;
  } internal{};  // FILE_INTERNAL_INFORMATION, which the MinGW headers leave out
  IO_STATUS_BLOCK io{};
  if (!NT_SUCCESS(NtQueryInformationFile(handle.get(), &io, &internal, sizeof internal, FileInternalInformation))) {
    return std::nullopt;
  }
  return OpenedEntry{std::move(handle), basic.FileAttributes,
                     static_cast<std::uint64_t>(internal.IndexNumber.QuadPart)};
}

}  // namespace quenloft
