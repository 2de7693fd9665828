/*
 * Gives each test its own empty folder under the system temporary folder. The name comes from the
 * process id and a per-process counter, so two processes, or two folders in one process, never
 * share it. The destructor removes the folder and its contents and ignores any error. write and
 * read_file store and fetch whole files in binary mode.
 */
#pragma once
// A fresh folder under the temporary folder, removed with everything in it at the end.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quenloft::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    // Atomic, so folders created on different threads still get different numbers.
    static std::atomic<unsigned> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("quenloft-power-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++));
    // Removes anything left under the same name by an earlier process that had this id, so the
    // folder starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path write(const std::string& name, const std::string& content) const {
    std::filesystem::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace quenloft::testing
