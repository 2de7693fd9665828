// assetgen FOLDER OUTPUT.cpp [FUNCTION]
// Turns every file below FOLDER into a row of an embedded asset table and writes the table
// as C++ source defining `appshell::AssetTable FUNCTION()` (default
// quenloft::embedded_asset_table).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "asset_folder.hpp"
#include "generated_table.hpp"
#include "table_source.hpp"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: assetgen FOLDER OUTPUT.cpp [FUNCTION]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::filesystem::path output = argv[2];
  const std::string function = argc == 4 ? argv[3] : "quenloft::embedded_asset_table";

  auto files = assetgen::read_asset_folder(folder);
  if (!files) {
    std::fprintf(stderr, "assetgen: %s\n", files.error().description.c_str());
    return 1;
  }
  auto table = assetgen::build_table(*files);
  if (!table) {
    std::fprintf(stderr, "assetgen: %s\n", table.error().description.c_str());
    return 1;
  }
  const std::string source = assetgen::table_source(*table, function);

  // Written beside the output and renamed over it, so an interrupted run leaves no half file.
  const std::filesystem::path temporary = output.string() + ".tmp";
  std::error_code ec;
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ec);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out.flush()) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", temporary.string().c_str());
      return 1;
    }
  }
  std::filesystem::rename(temporary, output, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", output.string().c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
