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
  std::string key;  // the table key that was served
  std::string content_type;
  std::vector<std::uint8_t> body;
  // The Content-Security-Policy header that goes with it; empty: none is sent.
  std::string content_security_policy;
};

// nullopt is the not-found answer: the engines answer it with HTTP 404 and an empty body.
//
// The path is taken as the URL gives it (still percent-encoded). Components are kept as
// they are: empty ones, "." and ".." are not collapsed, so they only ever match a key that
// holds them literally, and no table key does.
//
// With a `policy`, a page (a key ending in ".html") is served with that policy and the
// page's script hashes (see page_content_security_policy); other files, and every file
// without a policy, go without one.
std::optional<ServedAsset> resolve_asset_request(std::string_view url_path, const EmbeddedAssets& assets,
                                                 std::optional<std::string_view> policy = std::nullopt);

// The policy a page is served with: `policy` with the page's script hashes added to the
// sources of its script-src directive (named in any letter case). A policy without one gets
// a script-src of the hashes alone: its scripts are then only the hashed ones, whatever its
// default-src allows. Directives are given back separated by "; ", empty ones left out, and
// every run of white space inside one made a single space, so the text is one header line.
std::string page_content_security_policy(std::string_view policy, std::span<const ScriptSourceHash> hashes);

// The table key a path (percent-decoded, leading "/" removed) is looked up under: "/" and the
// path's components, split on "/" and "\", joined by "/".
std::string asset_key_for(std::string_view path);

// "image/png" for bytes with the PNG signature, else by the key's extension (.html, .js,
// .css), else "application/octet-stream".
std::string_view asset_content_type(std::string_view key, std::span<const std::uint8_t> body);

}  // namespace appshell
