#include "cleanup/cleanup_folders.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/win32/path_join.hpp"
#include "appshell/win32/wide_text.hpp"
#include "cleanup/clear_directory_contents.hpp"
#include "cleanup/deletion_root.hpp"
#include "cleanup/environment_variable.hpp"
#include "cleanup/thumbnail_cache.hpp"

namespace quenloft {
namespace {

enum class FolderAction { ClearContents, DeleteThumbnailCache };

struct FolderRow {
  std::string_view variable;
  std::string_view relative_path;  // empty: the variable's folder itself
  FolderAction action;
  std::optional<SystemFolder> meant;  // the system folder the variable names when all is well
};

// Rows of one variable stand together, so each variable is read once.
constexpr std::array<FolderRow, 9> kFolderRows = {{
    {"TEMP", "", FolderAction::ClearContents, std::nullopt},
    {"LOCALAPPDATA", "Microsoft/Windows/INetCache", FolderAction::ClearContents, SystemFolder::LocalAppData},
    {"LOCALAPPDATA", "D3DSCache", FolderAction::ClearContents, SystemFolder::LocalAppData},
    {"LOCALAPPDATA", "NVIDIA/DXCache", FolderAction::ClearContents, SystemFolder::LocalAppData},
    {"LOCALAPPDATA", "Microsoft/Windows/WER", FolderAction::ClearContents, SystemFolder::LocalAppData},
    {"LOCALAPPDATA", "Microsoft/Windows/Explorer", FolderAction::DeleteThumbnailCache, SystemFolder::LocalAppData},
    {"ProgramData", "Microsoft/Windows/WER", FolderAction::ClearContents, SystemFolder::ProgramData},
    {"SystemRoot", "Temp", FolderAction::ClearContents, SystemFolder::Windows},
    {"SystemRoot", "Downloaded Program Files", FolderAction::ClearContents, SystemFolder::Windows},
}};

// The value is checked as written and again as the folder it leads to, so that a short
// name or a link cannot pass a refused folder off as another. A root that cannot be opened
// has nothing below it to clear.
bool may_clear_below(const std::string& value, std::optional<SystemFolder> meant,
                     std::span<const ProtectedFolder> protected_folders) {
  std::vector<std::wstring> refused;
  for (const ProtectedFolder& folder : protected_folders) {
    if (folder.kind != meant) refused.push_back(folder.path);
  }
  const std::wstring root = appshell::win32::to_wide(value);
  if (!is_clearable_root(root, refused)) return false;
  const std::optional<std::wstring> reached = final_path_of(root);
  return reached && is_clearable_root(*reached, refused);
}

}  // namespace

void clean_folders() { clean_folders_guarding(system_protected_folders()); }

void clean_folders_guarding(std::span<const ProtectedFolder> protected_folders) {
  std::string_view variable;
  std::optional<std::string> value;
  bool usable = false;
  for (const FolderRow& row : kFolderRows) {
    if (row.variable != variable) {
      variable = row.variable;
      value = read_environment_variable(variable);
      usable = value && !value->empty() && may_clear_below(*value, row.meant, protected_folders);
    }
    if (!usable) continue;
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
