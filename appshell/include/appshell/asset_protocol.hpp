#pragma once
// The shell's application protocol: a request's URL path resolved to one file of the
// embedded table. There is no file system behind it, so whatever the path holds, the answer
// is a file of the table or not found.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/assets.hpp"

namespace appshell {

struct ServedAsset {
  std::string key;           // the table key that was served
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// nullopt is the not-found answer: the engines answer it with HTTP 404 and an empty body.
//
// The path is taken as the URL gives it (still percent-encoded). Components are kept as
// they are: empty ones, "." and ".." are not collapsed, so they only ever match a key that
// holds them literally, and no table key does.
std::optional<ServedAsset> resolve_asset_request(std::string_view url_path, const EmbeddedAssets& assets);

// The table key a path (percent-decoded, leading "/" removed) is looked up under: "/" and the
// path's components, split on "/" and "\", joined by "/".
std::string asset_key_for(std::string_view path);

// "image/png" for bytes with the PNG signature, else by the key's extension (.html, .js,
// .css), else "application/octet-stream".
std::string_view asset_content_type(std::string_view key, std::span<const std::uint8_t> body);

}  // namespace appshell
