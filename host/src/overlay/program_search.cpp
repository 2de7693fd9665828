#include "overlay/program_search.hpp"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "appshell/win32/path_join.hpp"
#include "appshell/win32/wide_text.hpp"

namespace quenloft {
namespace {

// Calls a Win32 getter of the "fill this buffer, or tell me the size it needs" kind.
template <class Getter>
std::wstring read_growing(Getter get) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD written = get(text.data(), static_cast<DWORD>(text.size()));
    if (written == 0) return {};
    if (written < text.size()) {
      text.resize(written);
      return text;
    }
    text.resize(std::max<std::size_t>(written, text.size() * 2));
  }
}

std::wstring own_executable() {
  // GetModuleFileNameW truncates rather than reporting the size it needs.
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const DWORD written = GetModuleFileNameW(nullptr, text.data(), static_cast<DWORD>(text.size()));
    if (written == 0) return {};
    if (written < text.size()) {
      text.resize(written);
      return text;
    }
    text.resize(text.size() * 2);
  }
}

// PATH as Windows reads it: ';' separates, double quotes protect a ';' inside a folder
// name and are not part of it.
std::vector<std::wstring> split_path_list(std::wstring_view list) {
  std::vector<std::wstring> folders;
  std::wstring current;
  bool quoted = false;
  for (const wchar_t c : list) {
    if (c == L'"') {
      quoted = !quoted;
    } else if (c == L';' && !quoted) {
      folders.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  folders.push_back(std::move(current));
  return folders;
}

bool ends_with_exe(std::wstring_view name) {
  constexpr std::wstring_view kExe = L".exe";
  if (name.size() < kExe.size()) return false;
  return std::equal(kExe.begin(), kExe.end(), name.end() - static_cast<std::ptrdiff_t>(kExe.size()),
                    [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

// "C:\x", or a UNC path ("\\server\share", "\\?\C:\x"). Not "\x" or "C:x": those are read
// against the current drive, or that drive's current folder.
bool names_its_drive(std::wstring_view folder) {
  auto slash = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (folder.size() >= 3 && std::iswalpha(folder[0]) && folder[1] == L':' && slash(folder[2])) return true;
  return folder.size() >= 3 && slash(folder[0]) && slash(folder[1]) && !slash(folder[2]);
}

// The folder part of a full path; a drive's root keeps its separator ("C:\\").
std::wstring parent_folder(const std::wstring& path) {
  const std::size_t last = path.find_last_of(L"\\/");
  if (last == std::wstring::npos) return {};
  const bool drive_root = last == 2 && path[1] == L':';
  return path.substr(0, drive_root ? last + 1 : last);
}

bool is_existing_file(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

std::vector<std::wstring> default_search_folders() {
  std::vector<std::wstring> folders;
  if (const std::wstring exe = own_executable(); !exe.empty()) {
    folders.push_back(parent_folder(exe));
  }
  if (std::wstring system = read_growing(GetSystemDirectoryW); !system.empty()) {
    folders.emplace_back(std::move(system));
  }
  if (std::wstring windows = read_growing(GetWindowsDirectoryW); !windows.empty()) {
    folders.emplace_back(std::move(windows));
  }
  const std::wstring path_list =
      read_growing([](wchar_t* buffer, DWORD size) { return GetEnvironmentVariableW(L"PATH", buffer, size); });
  for (std::wstring& folder : split_path_list(path_list)) {
    // A relative entry ("." or "bin", but also "C:bin" or "\\bin") is read against the current
    // folder or drive, which is exactly what the search must never look in.
    if (names_its_drive(folder)) folders.emplace_back(std::move(folder));
  }
  return folders;
}

std::optional<std::wstring> find_program(std::string_view name, std::span<const std::wstring> folders) {
  std::wstring file_name = appshell::win32::to_wide(name);
  if (!ends_with_exe(file_name)) file_name += L".exe";
  for (const std::wstring& folder : folders) {
    std::wstring candidate = appshell::win32::join_path<wchar_t>(folder, file_name);
    if (is_existing_file(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace quenloft
