/*
 * Serves embedded page files for URL paths. A request path is percent-decoded, made valid UTF-8
 * and tried against several asset keys until the embedded table has one. The found body gets a
 * content type from its first bytes or its extension. An HTML page also gets a content security
 * policy, in which the table's script hashes (global ones and that page's own) are added to the
 * first script-src directive, or to a new one.
 */
#include "appshell/asset_protocol.hpp"

#include <algorithm>
#include <array>

#include "appshell/utf8.hpp"

namespace appshell {
namespace {

// Gives 0 to 15 for an ASCII hex digit and -1 otherwise; percent_decode reads -1 as "no escape
// here".
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" that is not followed by two hex digits stays as it is, as URL parsers leave it.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The i + 2 < size test makes sure both digits exist. Example: in "a%2Fb" the digits 2 and F
    // become '/', and i jumps on to 'b', while "%4" at the very end is copied as it is.
    const int high = text[i] == '%' && i + 2 < text.size() ? hex_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_value(text[i + 2]) : -1;
    if (low >= 0) {
      // The decoded byte can be any value; the caller sanitizes the result as UTF-8 afterwards.
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Only the text's characters are lowered, and only ASCII A to Z, so the suffix must be given in
// lowercase.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

bool is_policy_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// A directive's name and sources, each run of white space (line breaks too, which would end
// the header) made one space.
std::string normalized_directive(std::string_view directive) {
  std::string out;
  // Example: "  script-src\n 'self'  " becomes "script-src 'self'".
  for (std::size_t i = 0; i < directive.size();) {
    if (is_policy_space(directive[i])) {
      ++i;
      continue;
    }
    const std::size_t j =
        std::find_if(directive.begin() + static_cast<std::ptrdiff_t>(i), directive.end(), is_policy_space) -
        directive.begin();
    if (!out.empty()) out += ' ';
    out += directive.substr(i, j - i);
    i = j;
  }
  return out;
}

}  // namespace

// Only hashes of Kind::Script are used, each added with a leading space. Example: "default-src
// 'self'; script-src 'self'" with one hash h gives "default-src 'self'; script-src 'self' h".
std::string page_content_security_policy(std::string_view policy, std::span<const ScriptSourceHash> hashes) {
  constexpr std::string_view kScriptSrc = "script-src";
  std::string sources;
  for (const ScriptSourceHash& hash : hashes) {
    if (hash.kind == ScriptSourceHash::Kind::Script) sources += " " + normalized_directive(hash.text);
  }
  std::string out;
  // Only the first script-src counts (a browser ignores any later one), so only it gets them.
  bool script_src_seen = false;
  while (!policy.empty()) {
    // find gives npos once no ';' is left; the min turns it into size, so the last directive is
    // the rest of the text.
    const std::size_t end = std::min(policy.find(';'), policy.size());
    const std::string directive = normalized_directive(policy.substr(0, end));
    // end + 1 skips the ';', and clamping to size keeps remove_prefix within the view.
    policy.remove_prefix(std::min(end + 1, policy.size()));
    // Empty directives, such as those from ";;" or a trailing ';', are dropped.
    if (directive.empty()) continue;
    if (!out.empty()) out += "; ";
    out += directive;
    const std::string_view name = std::string_view(directive).substr(0, directive.find(' '));
    // Equal size plus a matching suffix makes this a case-insensitive equality: "SCRIPT-SRC"
    // matches, "script-src-elem" does not.
    if (!script_src_seen && name.size() == kScriptSrc.size() && ends_with_ignoring_case(name, kScriptSrc)) {
      script_src_seen = true;
      out += sources;
    }
  }
  // With hashes but no script-src, a new script-src holding only the hashes is appended.
  if (!script_src_seen && !sources.empty()) out += (out.empty() ? "" : "; ") + std::string(kScriptSrc) + sources;
  return out;
}

// Example: "css\\a.css" becomes the key "/css/a.css".
std::string asset_key_for(std::string_view path) {
  std::string key = "/";
  key.reserve(path.size() + 1);
  for (char c : path) key += c == '\\' ? '/' : c;
  return key;
}

// The PNG signature wins over the extension; otherwise the extension decides, case-insensitively,
// and an unknown one gives octet-stream.
std::string_view asset_content_type(std::string_view key, std::span<const std::uint8_t> body) {
  static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (body.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), body.begin())) {
    return "image/png";
  }
  if (ends_with_ignoring_case(key, ".html")) return "text/html";
  if (ends_with_ignoring_case(key, ".js")) return "text/javascript";
  if (ends_with_ignoring_case(key, ".css")) return "text/css";
  return "application/octet-stream";
}

std::optional<ServedAsset> resolve_asset_request(std::string_view url_path, const EmbeddedAssets& assets,
                                                 std::optional<std::string_view> policy) {
  // One trailing slash is removed, so "/docs/" tries "docs", "docs.html" and "docs/index.html".
  if (!url_path.empty() && url_path.back() == '/') url_path.remove_suffix(1);
  std::string path = utf8::sanitize(percent_decode(url_path));
  // An empty path, the root, means index.html; otherwise one leading '/' is removed.
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  // Candidates are tried in order, and the last falls back to index.html, so the answer is nullopt
  // only when that file is missing too.
  for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    std::string key = asset_key_for(candidate);
    if (auto body = assets.operations->get_asset(assets.table, key)) {
      std::string content_type(asset_content_type(key, *body));
      std::string page_policy;
      // A policy is made only when one is configured and the key ends in ".html"; otherwise
      // page_policy stays empty.
      if (policy && ends_with_ignoring_case(key, ".html")) {
        page_policy = page_content_security_policy(*policy, assets.operations->script_hashes_for(assets.table, key));
      }
      return ServedAsset{std::move(key), std::move(content_type), std::move(*body), std::move(page_policy)};
    }
  }
  return std::nullopt;
}

}  // namespace appshell
