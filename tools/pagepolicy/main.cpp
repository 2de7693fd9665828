// pagepolicy FOLDER PAGE_KEY
// Prints the Content-Security-Policy the shell sends with PAGE_KEY ("/overlay.html") when
// the program's page files are FOLDER: the program's policy with the hashes the asset table
// would record for them. The page tests serve the real page with it.

#include <cstdio>

#include "appshell/asset_protocol.hpp"
#include "asset_folder.hpp"
#include "content_security_policy.hpp"
#include "generated_table.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pagepolicy FOLDER PAGE_KEY\n");
    return 2;
  }
  auto files = assetgen::read_asset_folder(argv[1]);
  if (!files) {
    std::fprintf(stderr, "pagepolicy: %s\n", files.error().description.c_str());
    return 1;
  }
  auto table = assetgen::build_table(*files);
  if (!table) {
    std::fprintf(stderr, "pagepolicy: %s\n", table.error().description.c_str());
    return 1;
  }
  // The generator records every script's hash for every page and none of a page's own.
  std::vector<appshell::ScriptSourceHash> hashes;
  for (const std::string& text : table->script_hashes)
    hashes.push_back({appshell::ScriptSourceHash::Kind::Script, text});
  bool page_found = false;
  for (const assetgen::SourceFile& file : *files) page_found = page_found || file.key == argv[2];
  if (!page_found) {
    std::fprintf(stderr, "pagepolicy: no %s in %s\n", argv[2], argv[1]);
    return 1;
  }
  std::printf("%s\n", appshell::page_content_security_policy(quenloft::kContentSecurityPolicy, hashes).c_str());
  return 0;
}
