#pragma once
// Setting or removing process environment variables, or moving the current folder, for one
// test, restored afterwards.

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenloft::testing {

class EnvironmentOverride {
 public:
  EnvironmentOverride() = default;
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
  ~EnvironmentOverride() {
    // Last first, so a variable set twice gets back the value it had before the first.
    std::for_each(saved_.rbegin(), saved_.rend(), [](const Saved& saved) {
      SetEnvironmentVariableW(saved.name.c_str(), saved.value ? saved.value->c_str() : nullptr);
    });
  }

  // nullopt removes the variable.
  void set(const std::wstring& name, const std::optional<std::wstring>& value) {
    saved_.push_back({name, read(name)});
    SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  struct Saved {
    std::wstring name;
    std::optional<std::wstring> value;
  };

  static std::optional<std::wstring> read(const std::wstring& name) {
    const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value.data(), size);
    value.resize(length);
    return value;
  }

  std::vector<Saved> saved_;
};

class CurrentFolderOverride {
 public:
  explicit CurrentFolderOverride(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolderOverride() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolderOverride(const CurrentFolderOverride&) = delete;
  CurrentFolderOverride& operator=(const CurrentFolderOverride&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace quenloft::testing
