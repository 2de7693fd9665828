#pragma once
// Making links for the tests: a symbolic link where the system allows one, else a
// junction, else (under Wine, which makes neither) a Unix symbolic link made from the Unix
// side, which Windows programs there see as a folder with the reparse-point attribute.

#include <windows.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include <functional>
#include <thread>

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
  constexpr std::size_t kHeader = 8;       // tag, data length, reserved
  constexpr std::size_t kMountHeader = 8;  // four name offsets and lengths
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

// Wine's own exports: Unix names of Windows paths and back. Absent on Windows.
using UnixNameOf = char*(CDECL*)(const wchar_t*);
using WindowsNameOf = wchar_t*(CDECL*)(const char*);

inline std::string unix_name_of(const std::filesystem::path& path) {
  const auto convert = reinterpret_cast<UnixNameOf>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* name = convert(std::filesystem::absolute(path).c_str());
  if (name == nullptr) return {};
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Wine starts a Unix program named by its Windows path, but hands back no process to wait
// for; the caller says when the work shows.
inline bool run_unix_program(const char* program, const std::vector<std::string>& arguments,
                             const std::function<bool()>& done) {
  const auto convert = reinterpret_cast<WindowsNameOf>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (convert == nullptr) return false;
  wchar_t* windows_name = convert(program);
  if (windows_name == nullptr) return false;
  const std::wstring application(windows_name);
  HeapFree(GetProcessHeap(), 0, windows_name);

  // Wine splits the line back into the program's arguments by the Windows rules.
  std::string line = program;
  for (const std::string& argument : arguments) {
    line += " \"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
      if (c == '\\') {
        ++backslashes;
        continue;
      }
      line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
      backslashes = 0;
      line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
  }
  std::wstring wide_line(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, nullptr, 0)),
                         L'\0');
  MultiByteToWideChar(CP_UTF8, 0, line.c_str(), -1, wide_line.data(), static_cast<int>(wide_line.size()));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), wide_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline bool make_unix_link(const std::filesystem::path& link, const std::filesystem::path& target) {
  const std::string unix_target = unix_name_of(target);
  const std::string unix_folder = unix_name_of(link.parent_path());
  if (unix_target.empty() || unix_folder.empty()) return false;
  const std::string unix_link = unix_folder + "/" + reinterpret_cast<const char*>(link.filename().u8string().c_str());
  return run_unix_program("/bin/ln", {"-s", "--", unix_target, unix_link}, [&] { return is_link(link); });
}

// Unix links cannot be removed from Windows code under Wine; a test takes its own away
// before its scratch folder goes. A link whose target has gone is invisible from here, so a
// marker file written after the removal says when it is done.
inline void remove_unix_link(const std::filesystem::path& link) {
  const std::filesystem::path marker = link.parent_path() / (link.filename().wstring() + L".removed");
  const std::string unix_link = unix_name_of(link);
  const std::string unix_marker = unix_name_of(marker);
  if (unix_link.empty() || unix_marker.empty()) return;
  (void)run_unix_program("/bin/sh", {"-c", R"(rm -f -- "$1"; : > "$2")", "sh", unix_link, unix_marker},
                         [&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; });
  DeleteFileW(marker.c_str());
}

enum class LinkMade {
  None,
  Windows,  // a symbolic link or junction: opened as itself, removable as itself
  Unix,     // only the listing shows it as a link; Windows programs open its target
};

inline LinkMade make_directory_link(const std::filesystem::path& link, const std::filesystem::path& target) {
  constexpr DWORD kFlags = SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (CreateSymbolicLinkW(link.c_str(), std::filesystem::absolute(target).c_str(), kFlags) && is_link(link)) {
    return LinkMade::Windows;
  }
  // Anything a failed attempt left behind is not a link; clear it for the next way.
  RemoveDirectoryW(link.c_str());
  if (make_junction(link, target) && is_link(link)) return LinkMade::Windows;
  RemoveDirectoryW(link.c_str());
  if (make_unix_link(link, target)) return LinkMade::Unix;
  return LinkMade::None;
}

// Links a test made, taken away at its end (before its scratch folder) when Windows code
// cannot do it.
class LinkJar {
 public:
  LinkJar() = default;
  LinkJar(const LinkJar&) = delete;
  LinkJar& operator=(const LinkJar&) = delete;
  ~LinkJar() {
    for (const std::filesystem::path& link : links_) remove_unix_link(link);
  }

  LinkMade make(const std::filesystem::path& link, const std::filesystem::path& target) {
    const LinkMade made = make_directory_link(link, target);
    if (made == LinkMade::Unix) links_.push_back(link);
    return made;
  }

 private:
  std::vector<std::filesystem::path> links_;
};

}  // namespace quenloft::testing
