/*
 * Loads every regular file below a folder, read whole, under the key "/" plus its path relative to
 * the folder, then sorts the files by key. A file that cannot be opened or read fails the whole
 * call.
 */
#include "asset_folder.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace assetgen {

appshell::Result<std::vector<SourceFile>> read_asset_folder(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return appshell::make_error("not a folder: " + folder.string());

  std::vector<SourceFile> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::ifstream in(it->path(), std::ios::binary);
    if (!in) return appshell::make_error("cannot read " + it->path().string());
    SourceFile file;
    // generic_string uses "/" on every platform: folder "assets" and file "assets/scripts/app.js"
    // give "/scripts/app.js".
    file.key = "/" + fs::relative(it->path(), folder, ec).generic_string();
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return appshell::make_error("cannot read " + it->path().string());
    files.push_back(std::move(file));
  }
  if (ec) return appshell::make_error("cannot list " + folder.string() + ": " + ec.message());
  // Sorting removes any dependence on listing order, so one folder gives the same keys in the same
  // order on each run.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.key < b.key; });
  return files;
}

}  // namespace assetgen
