#pragma once
// Making a link to a directory for the tests: a symbolic link where the system allows one,
// else a junction. Returns false when neither gave a real link.

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenloft::testing {

inline bool is_link(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The mount-point layout of a reparse buffer, which the user-mode headers leave out.
inline bool make_junction(const std::filesystem::path& link, const std::filesystem::path& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  const std::wstring print_name = std::filesystem::absolute(target).wstring();
  const std::wstring substitute_name = L"\\??\\" + print_name;
  const std::size_t path_bytes = (substitute_name.size() + 1 + print_name.size() + 1) * sizeof(wchar_t);
  constexpr std::size_t kHeader = 8;        // tag, data length, reserved
  constexpr std::size_t kMountHeader = 8;   // four name offsets and lengths
  std::vector<std::byte> buffer(kHeader + kMountHeader + path_bytes);
  auto put16 = [&](std::size_t at, std::size_t value) {
    const auto v = static_cast<WORD>(value);
    std::memcpy(buffer.data() + at, &v, sizeof v);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, sizeof tag);
  put16(4, kMountHeader + path_bytes);
  put16(8, 0);
  put16(10, substitute_name.size() * sizeof(wchar_t));
  put16(12, (substitute_name.size() + 1) * sizeof(wchar_t));
  put16(14, print_name.size() * sizeof(wchar_t));
  std::memcpy(buffer.data() + kHeader + kMountHeader, substitute_name.c_str(),
              (substitute_name.size() + 1) * sizeof(wchar_t));
  std::memcpy(buffer.data() + kHeader + kMountHeader + (substitute_name.size() + 1) * sizeof(wchar_t),
              print_name.c_str(), (print_name.size() + 1) * sizeof(wchar_t));

  const HANDLE opened = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    RemoveDirectoryW(link.c_str());
    return false;
  }
  DWORD returned = 0;
  const BOOL set = DeviceIoControl(opened, FSCTL_SET_REPARSE_POINT, buffer.data(), static_cast<DWORD>(buffer.size()),
                                   nullptr, 0, &returned, nullptr);
  CloseHandle(opened);
  if (!set) RemoveDirectoryW(link.c_str());
  return set != FALSE;
}

inline bool make_directory_link(const std::filesystem::path& link, const std::filesystem::path& target) {
  constexpr DWORD kFlags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (CreateSymbolicLinkW(link.c_str(), std::filesystem::absolute(target).c_str(), kFlags) && is_link(link)) {
    return true;
  }
  // Anything a failed attempt left behind is not a link; clear it for the junction.
  RemoveDirectoryW(link.c_str());
  return make_junction(link, target) && is_link(link);
}

}  // namespace quenloft::testing
