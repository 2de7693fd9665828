// The access decision where a deny stands beside a grant of the same command: a deny that
// fits the caller refuses the command whatever grants it; one that fits another caller
// leaves the grant as it is.

#include "appshell/access.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appshell {
namespace {

constexpr std::string_view kCommand = "plugin:opener|open_url";
constexpr std::string_view kLocalPage = "http://appshell.localhost/page.html";

WildcardPattern pattern(std::string_view text) { return WildcardPattern::parse(text).value(); }

// For windows and web views labelled as the patterns say; from remote pages under
// `remote_url` when one is given, else from local ones.
AccessGrant grant(const std::vector<std::string_view>& windows, const std::vector<std::string_view>& webviews = {},
                  std::optional<std::string_view> remote_url = std::nullopt) {
  AccessGrant g;
  for (std::string_view w : windows) g.windows.push_back(pattern(w));
  for (std::string_view w : webviews) g.webviews.push_back(pattern(w));
  if (remote_url) {
    g.origin.kind = Origin::Kind::Remote;
    g.origin.url_pattern = pattern(*remote_url);
  }
  return g;
}

AccessList::Caller local(std::string_view window, std::string_view webview = "") {
  return {window, webview.empty() ? window : webview, kLocalPage, true};
}
AccessList::Caller remote(std::string_view window, std::string_view url) { return {window, window, url, false}; }

TEST(AccessDecision, ADenyThatFitsTheCallerRefusesWhatAGrantAllows) {
  struct Case {
    const char* what;
    std::string_view denied_command;
    AccessGrant deny;
    AccessList::Caller caller;
    bool admitted;
  };
  const std::vector<Case> cases = {
      {"denied to the same window", kCommand, grant({"main"}), local("main"), false},
      {"denied by a wildcard", kCommand, grant({"m*"}), local("main"), false},
      {"denied to the caller's web view", kCommand, grant({}, {"inner"}), local("main", "inner"), false},
      {"denied to another window", kCommand, grant({"other"}), local("main"), true},
      {"denied to remote pages, asked locally", kCommand, grant({"*"}, {}, "https://example.com/*"), local("main"),
       true},
      {"denied to the remote page asking", kCommand, grant({"*"}, {}, "https://example.com/*"),
       remote("main", "https://example.com/page"), false},
      {"denied to another remote page", kCommand, grant({"*"}, {}, "https://example.com/*"),
       remote("main", "https://other.org/page"), true},
      {"denied locally, asked remotely", kCommand, grant({"*"}), remote("main", "https://other.org/page"), true},
      {"another command denied", "plugin:opener|open_path", grant({"*"}), local("main"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResolvedAccess resolved;
    resolved.allowed_commands[std::string(kCommand)] = {grant({"*"}), grant({"*"}, {}, "https://*")};
    resolved.denied_commands[std::string(c.denied_command)] = {c.deny};
    const AccessList list({}, std::move(resolved));

    const auto decided = list.decide(kCommand, c.caller);
    EXPECT_EQ(decided.has_value(), c.admitted);
    if (!decided || !c.admitted) continue;
    ASSERT_EQ(decided->size(), 1u) << "the one grant of the caller's origin";
    EXPECT_EQ((*decided)[0]->origin.is_local(), c.caller.local);
  }
}

}  // namespace
}  // namespace appshell
