/*
 * Builds the opener plugin. Its one command, open_url, checks the URL against the call's scope and
 * then opens it through the app; the plugin can also add the link-click page script.
 */
#include "appshell/app.hpp"
#include "appshell/page_scripts.hpp"
#include "appshell/plugins.hpp"

namespace appshell {
namespace {

// Entries that are not objects with a string url, and patterns that fail to parse, are skipped.
bool url_in(const std::vector<Json>& values, const std::string& url) {
  for (const Json& value : values) {
    if (!value.is_object() || !value.contains("url") || !value.at("url").is_string()) continue;
    auto pattern = WildcardPattern::parse(value.at("url").get<std::string>());
    if (pattern && pattern->matches(url)) return true;
  }
  return false;
}

}  // namespace

Plugin opener_plugin(OpenerOptions options) {
  Plugin plugin{"opener", {}, {}, {}, {}};
  if (options.link_click_script) plugin.page_scripts.push_back(page_scripts::link_click());
  plugin.on_command = [](Invoke& call, const Scope& scope) {
    if (call.command != "open_url") return false;
    const Json& p = call.payload;
    if (!p.is_object() || !p.contains("url") || !p.at("url").is_string()) {
      call.resolver.reject("open_url needs a url");
      return true;
    }
    const std::string url = p.at("url").get<std::string>();
    // Deny wins over allow: a URL opens only if some allow pattern matches and no deny pattern
    // does, so an empty allow list refuses everything.
    if (url_in(scope.deny, url) || !url_in(scope.allow, url)) {
      call.resolver.reject("Not allowed to open url " + url);
      return true;
    }
    // The runtime's error description is sent back to the page as the rejection.
    if (Status s = call.webview.app().open_url(url); !s) {
      call.resolver.reject(s.error().description);
    } else {
      call.resolver.resolve(nullptr);
    }
    return true;
  };
  return plugin;
}

}  // namespace appshell
