#include "cleanup/cleanup_folders.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cleanup/clear_directory_contents.hpp"
#include "cleanup/environment_variable.hpp"
#include "appshell/win32/path_join.hpp"
#include "cleanup/thumbnail_cache.hpp"

namespace quenloft {
namespace {

enum class FolderAction { ClearContents, DeleteThumbnailCache };

struct FolderRow {
  std::string_view variable;
  std::string_view relative_path;  // empty: the variable's folder itself
  FolderAction action;
};

// Rows of one variable stand together, so each variable is read once.
constexpr std::array<FolderRow, 9> kFolderRows = {{
    {"TEMP", "", FolderAction::ClearContents},
    {"LOCALAPPDATA", "Microsoft/Windows/INetCache", FolderAction::ClearContents},
    {"LOCALAPPDATA", "D3DSCache", FolderAction::ClearContents},
    {"LOCALAPPDATA", "NVIDIA/DXCache", FolderAction::ClearContents},
    {"LOCALAPPDATA", "Microsoft/Windows/WER", FolderAction::ClearContents},
    {"LOCALAPPDATA", "Microsoft/Windows/Explorer", FolderAction::DeleteThumbnailCache},
    {"ProgramData", "Microsoft/Windows/WER", FolderAction::ClearContents},
    {"SystemRoot", "Temp", FolderAction::ClearContents},
    {"SystemRoot", "Downloaded Program Files", FolderAction::ClearContents},
}};

}  // namespace

void clean_folders() {
  std::string_view variable;
  std::optional<std::string> value;
  for (const FolderRow& row : kFolderRows) {
    if (row.variable != variable) {
      variable = row.variable;
      value = read_environment_variable(variable);
    }
    if (!value || value->empty()) continue;
    const std::string folder = appshell::win32::join_path<char>(*value, row.relative_path);
    switch (row.action) {
      case FolderAction::ClearContents:
        clear_directory_contents(folder);
        break;
      case FolderAction::DeleteThumbnailCache:
        delete_thumbnail_cache_files(folder);
        break;
    }
  }
}

}  // namespace quenloft
