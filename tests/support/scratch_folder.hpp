/*
 * Names each ScratchFolder from the process id and a process-wide counter, so folders made in one
 * run differ from each other and from those of parallel runs. The constructor wipes any leftover
 * with that name before creating it. The destructor clears read-only attributes so the removal can
 * go through. The free helpers write, read and inspect files by path.
 */
#pragma once
// A fresh folder beside the test program, removed with everything in it at the end, and
// small helpers to fill it and look into it. Tests delete nothing outside such folders.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quenloft::testing {

inline std::filesystem::path test_program_folder() {
  // Sized for the longest wide path Windows allows; the returned length cuts the string, and a
  // failed call gives length 0 and so an empty path.
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::filesystem::path(std::wstring(buffer.data(), length)).parent_path();
}

class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<unsigned> counter{0};
    // For example, the third folder made by process 4120 is scratch-4120-2.
    path_ =
        test_program_folder() / ("scratch-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    // Clears a folder left under the same name by an earlier process with a reused id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // Read-only files left by a failed test would stop the removal.
    std::error_code ignored;
    // The error_code overloads report failures into ignored instead of throwing, so a missing or
    // locked folder does not throw from the destructor.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path write(const std::string& name, const std::string& content) const;

 private:
  std::filesystem::path path_;
};

inline std::filesystem::path write_file(const std::filesystem::path& file, const std::string& content = "x") {
  // Creates missing parent folders first; the default content makes a one-byte file.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  return file;
}

inline std::filesystem::path ScratchFolder::write(const std::string& name, const std::string& content) const {
  return write_file(path_ / name, content);
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

inline void make_read_only(const std::filesystem::path& file) {
  // Replaces all the file's other attributes rather than adding read-only to them.
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
}

inline bool is_empty_folder(const std::filesystem::path& folder) {
  // False for a missing path or a file, not only for a folder with entries.
  return std::filesystem::is_directory(folder) && std::filesystem::is_empty(folder);
}

inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  // Copies the char8_t bytes unchanged into a plain std::string.
  return std::string(text.begin(), text.end());
}

}  // namespace quenloft::testing
