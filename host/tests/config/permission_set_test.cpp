// The page's permission set: the manifests it is drawn from, the grants resolved from
// them, and the decisions the assembled program makes with them for the overlay page.

#include <gmock/gmock.h>

#include <algorithm>

#include "config/permission_manifests.hpp"
#include "config/permission_set.hpp"
#include "program_harness.hpp"

namespace quenloft::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// A remote origin, used to show that every grant here requires a local page.
const std::string kRemotePage = "https://example.com/x";

appshell::AccessList permission_set() {
  auto set = build_page_permission_set();
  EXPECT_TRUE(set.ok()) << set.error().description;
  return std::move(set.value());
}

// The pair call() gives for an ACL refusal: failure, with the message as a quoted JSON string.
std::pair<bool, std::string> refused_by_acl(const std::string& key) {
  return {false, "\"Command " + key + " not allowed by ACL\""};
}

// Rule identifiers use dashes where command names use underscores, e.g. "set_icon_as_template"
// becomes "set-icon-as-template".
std::string with_dashes(std::string text) {
  std::replace(text.begin(), text.end(), '_', '-');
  return text;
}

// The commands a manifest's rules name, and those its default group allows.
std::vector<std::string> commands_of(const appshell::PermissionManifest& m) {
  // Only allowed_commands are gathered. A command with an allow/deny pair is therefore counted
  // once, and allow-default-urls adds nothing. For example, core:window's 156 rules give 78
  // commands, and opener's 7 rules give 3.
  std::vector<std::string> commands;
  for (const auto& [id, rule] : m.rules) {
    for (const std::string& c : rule.allowed_commands) commands.push_back(c);
  }
  return commands;
}

TEST(PermissionManifests, TwelveManifestsWithTheirRuleCountsAndOneDefaultGroupEach) {
  const appshell::ManifestMap manifests = build_permission_manifests();
  // Listed in ascending key order because the comparison below is order-sensitive. The counts add
  // up to 339: 6+0+30+8+10+44+16+2+24+36+156+7.
  const std::vector<std::pair<std::string, size_t>> expected = {
      {"autostart", 6},   {"core", 0},          {"core:app", 30},     {"core:event", 8},
      {"core:image", 10}, {"core:menu", 44},    {"core:path", 16},    {"core:resources", 2},
      {"core:tray", 24},  {"core:webview", 36}, {"core:window", 156}, {"opener", 7}};
  std::vector<std::pair<std::string, size_t>> actual;
  size_t rules = 0;
  for (const auto& [key, m] : manifests) {
    actual.emplace_back(key, m.rules.size());
    rules += m.rules.size();
    SCOPED_TRACE(key);
    // ASSERT ends the test here, so default_group is never dereferenced when empty.
    ASSERT_TRUE(m.default_group);
    EXPECT_EQ(m.default_group->identifier, "default");
    EXPECT_EQ(m.default_group->description, "");
    EXPECT_THAT(m.groups, IsEmpty());
    EXPECT_FALSE(m.scope_schema);
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(rules, 339u);
}

TEST(PermissionManifests, EveryRuleButTheDefaultUrlsOneAllowsOrDeniesOneCommandUnderItsName) {
  for (const auto& [key, m] : build_permission_manifests()) {
    for (const auto& [id, rule] : m.rules) {
      SCOPED_TRACE(key + " " + id);
      EXPECT_EQ(rule.identifier, id);
      EXPECT_FALSE(rule.description);
      EXPECT_FALSE(rule.denied_scope);
      EXPECT_FALSE(rule.platforms);
      EXPECT_FALSE(rule.version);
      // This is the only rule that names no command and carries a scope, so the single-command
      // checks skip it.
      if (id == "allow-default-urls") continue;
      EXPECT_FALSE(rule.allowed_scope);
      // The prefix decides which list must hold exactly one command while the other stays empty.
      // The identifier must then be that prefix plus the dashed command name.
      const bool allow = id.starts_with("allow-");
      const auto& named = allow ? rule.allowed_commands : rule.denied_commands;
      ASSERT_EQ(named.size(), 1u);
      EXPECT_THAT(allow ? rule.denied_commands : rule.allowed_commands, IsEmpty());
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + with_dashes(named[0]));
      // Each allow rule needs a deny twin and each deny rule an allow twin, as with
      // set-icon-as-template in core:tray.
      EXPECT_TRUE(m.rules.contains((allow ? "deny-" : "allow-") + with_dashes(named[0]))) << "its twin is missing";
    }
  }
  const auto manifests = build_permission_manifests();
  const auto& tray = manifests.at("core:tray").rules;
  EXPECT_EQ(tray.at("allow-set-icon-as-template").allowed_commands, std::vector<std::string>{"set_icon_as_template"});
  EXPECT_EQ(tray.at("deny-set-icon-as-template").denied_commands, std::vector<std::string>{"set_icon_as_template"});

  const appshell::PermissionRule& urls = manifests.at("opener").rules.at("allow-default-urls");
  EXPECT_THAT(urls.allowed_commands, IsEmpty());
  EXPECT_THAT(urls.denied_commands, IsEmpty());
  ASSERT_TRUE(urls.allowed_scope);
  // Compared as parsed JSON values, so spacing and key order in the text do not matter.
  EXPECT_EQ(appshell::Json(*urls.allowed_scope),
            appshell::Json::parse(R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
  // The URL scope rule has no deny twin.
  EXPECT_FALSE(manifests.at("opener").rules.contains("deny-default-urls"));
}

TEST(PermissionManifests, DefaultGroupsNameAllowRulesOfTheirOwnManifestOrOtherDefaultGroups) {
  const appshell::ManifestMap manifests = build_permission_manifests();
  // core has no rules of its own. Its group only names the other core manifests' default groups,
  // in this order.
  EXPECT_THAT(manifests.at("core").default_group->members,
              ElementsAre("core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                          "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                          "core:tray:default"));
  // allow-open-path is left out of opener's group, even though the rule exists, as checked at the
  // end of this test.
  EXPECT_THAT(manifests.at("opener").default_group->members,
              ElementsAre("allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"));

  // Of the commands each manifest knows, how many its default group allows.
  const std::map<std::string, std::pair<size_t, size_t>> coverage = {
      {"autostart", {3, 3}},     {"core:app", {8, 15}},     {"core:event", {4, 4}},     {"core:image", {5, 5}},
      {"core:menu", {22, 22}},   {"core:path", {8, 8}},     {"core:resources", {1, 1}}, {"core:tray", {12, 12}},
      {"core:webview", {4, 18}}, {"core:window", {28, 78}}, {"opener", {2, 3}}};
  // For each manifest except core, sums the commands its default group's members allow and pairs
  // that with all commands known. core:window allows 28 of 78, while autostart's group covers all
  // 3 of its commands.
  for (const auto& [key, m] : manifests) {
    if (key == "core") continue;
    SCOPED_TRACE(key);
    size_t allowed = 0;
    for (const std::string& member : m.default_group->members) {
      // Every member must be an allow rule of the same manifest, never a deny rule or a foreign
      // name.
      ASSERT_TRUE(m.rules.contains(member)) << member;
      EXPECT_TRUE(member.starts_with("allow-")) << member;
      allowed += m.rules.at(member).allowed_commands.size();
    }
    EXPECT_EQ((std::pair{allowed, commands_of(m).size()}), coverage.at(key));
  }
  EXPECT_TRUE(manifests.at("opener").rules.contains("allow-open-path"));
  EXPECT_TRUE(manifests.at("opener").rules.contains("deny-open-path"));
}

TEST(PagePermissionSet, GrantsTheOverlayWindowExactlyTheDefaultCommandsForLocalPages) {
  const appshell::AccessList set = permission_set();
  const appshell::ResolvedAccess& r = set.resolved();

  const std::vector<std::pair<std::string, std::vector<std::string>>> by_plugin = {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "supports_multiple_windows",
        "shell_version", "version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
                  "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
                  "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
                  "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
                  "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
                  "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
                  "scale_factor",       "scene_identifier",   "theme",           "title"}},
  };
  // Keys take the form "plugin:<plugin>|<command>". They are sorted because ElementsAreArray
  // compares in order against the keys as the resolved map yields them. 8+4+5+22+2+8+1+12+4+28
  // gives 94; no autostart command appears.
  std::vector<std::string> expected_keys;
  for (const auto& [plugin, commands] : by_plugin) {
    for (const std::string& c : commands) expected_keys.push_back("plugin:" + plugin + "|" + c);
  }
  std::sort(expected_keys.begin(), expected_keys.end());
  ASSERT_EQ(expected_keys.size(), 94u);

  std::vector<std::string> keys;
  size_t grants = 0;
  for (const auto& [key, list] : r.allowed_commands) {
    keys.push_back(key);
    grants += list.size();
    SCOPED_TRACE(key);
    // Each of the four event commands carries two grants and every other key one, so 94 keys hold
    // 98 grants.
    EXPECT_EQ(list.size(), key.starts_with("plugin:event|") ? 2u : 1u);
    // Every grant is bound to the window label overlay-main and to local origins only, with no
    // webview, URL pattern or scope id.
    for (const appshell::AccessGrant& g : list) {
      EXPECT_FALSE(g.scope_id);
      ASSERT_EQ(g.windows.size(), 1u);
      EXPECT_EQ(g.windows[0].text(), "overlay-main");
      EXPECT_THAT(g.webviews, IsEmpty());
      EXPECT_TRUE(g.origin.is_local());
      EXPECT_FALSE(g.origin.url_pattern);
    }
  }
  EXPECT_THAT(keys, ElementsAreArray(expected_keys));
  EXPECT_EQ(grants, 98u);

  EXPECT_THAT(r.denied_commands, IsEmpty());
  EXPECT_THAT(r.command_scopes, IsEmpty());
  // The only global scope is opener's, taken from allow-default-urls. No command has its own
  // scope.
  ASSERT_EQ(r.global_scopes.size(), 1u);
  const appshell::Scope& opener = r.global_scopes.at("opener");
  EXPECT_EQ(appshell::Json(opener.allow),
            appshell::Json::parse(R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
  EXPECT_THAT(opener.deny, IsEmpty());
  EXPECT_FALSE(r.app_manifest_present);
  EXPECT_EQ(set.manifests().size(), 12u);

  // The description the program starts with carries this very set.
  auto context = build_app_context(embedded_asset_table());
  ASSERT_TRUE(context);
  EXPECT_EQ(context->access_list.resolved().allowed_commands.size(), 94u);
  EXPECT_EQ(context->access_list.manifests().size(), 12u);
}

TEST(PermissionResolution, RefusesPatternsThatDoNotParseAndPermissionsNoManifestDefines) {
  const appshell::ManifestMap manifests = build_permission_manifests();
  // Each capability must fail to resolve: an unclosed bracket in the window pattern, an unknown
  // permission in a known manifest, an unknown manifest, and a bare name with no manifest prefix.
  const std::vector<Capability> broken = {
      {{"overlay-[main"}, {"core:event:default"}},
      {{"overlay-main"}, {"core:event:nothing"}},
      {{"overlay-main"}, {"nowhere:default"}},
      {{"overlay-main"}, {"default"}},
  };
  for (const Capability& capability : broken) {
    SCOPED_TRACE(std::string(capability.windows[0]) + " " + std::string(capability.permissions[0]));
    EXPECT_FALSE(resolve_capability(manifests, capability).ok());
  }
  // One permission over two windows gives a single key whose one grant lists both windows.
  auto single = resolve_capability(manifests, {{"a", "b"}, {"opener:allow-open-path"}});
  ASSERT_TRUE(single.ok()) << single.error().description;
  ASSERT_EQ(single->allowed_commands.size(), 1u);
  EXPECT_EQ(single->allowed_commands.at("plugin:opener|open_path").at(0).windows.size(), 2u);
  EXPECT_THAT(single->global_scopes, IsEmpty()) << "a rule without scope adds none";
}

TEST(PagePermissionSet, WindowLabelMustMatchWholeAndInCaseAndThePageBeLocal) {
  const appshell::AccessList set = permission_set();
  struct Row {
    std::string window;
    bool local;
    size_t admitting;  // 0: refused
  };
  // Only the exact label from a local page is admitted, by both event grants. Near misses are
  // refused: an extra or missing character, a case change at either end, or an empty label.
  const std::vector<Row> table = {
      {"overlay-main", true, 2},  {"overlay-mainx", true, 0}, {"overlay-mai", true, 0},
      {"Overlay-main", true, 0},  {"overlay-maiN", true, 0},  {"", true, 0},
      {"overlay-main", false, 0},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.window + (row.local ? " local" : " remote"));
    const std::string_view page = row.local ? std::string_view{} : std::string_view(kRemotePage);
    const appshell::AccessList::Caller caller{row.window, row.window, page, row.local};
    auto grants = set.decide("plugin:event|listen", caller);
    EXPECT_EQ(grants ? grants->size() : 0u, row.admitting);
    // The command stays subject to checking whether or not this caller is admitted.
    EXPECT_TRUE(set.is_checked("plugin:event|listen", caller));
  }
}

TEST(PagePermissionSet, EventListeningFromTheLocalPageOnly) {
  Program p;
  // Each Program test goes on only when start() gives a false value.
  ASSERT_FALSE(p.start());
  // The handler registered from the local page is the one called when the restart menu item fires,
  // as the last script run shows.
  const std::uint32_t handler = p.listen("start-countdown");
  p.mock->choose_menu_item("restart");
  EXPECT_THAT(p.scripts().back(), HasSubstr("runCallback(" + std::to_string(handler) + ", "));

  // The second URL only begins with the local origin, with a host suffix added. Its refusal shows
  // the origin is not matched by prefix.
  for (const std::string& url : {kRemotePage, appshell::MockRuntime::kOrigin + ".example.com/overlay.html"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(p.call("plugin:event|listen", R"({"event":"start-countdown","handler":7})", url),
              refused_by_acl("plugin:event|listen"));
  }
}

TEST(PagePermissionSet, UngrantedShellCommandsAreRefused) {
  Program p;
  ASSERT_FALSE(p.start());
  // None of these has a grant: open_path is outside opener's default group, autostart grants none,
  // close and app_hide are beyond the defaults, and the last plugin does not exist.
  const std::vector<std::pair<std::string, std::string>> calls = {
      {"plugin:opener|open_path", R"({"path":"C:\\Windows"})"},
      {"plugin:autostart|enable", "{}"},
      {"plugin:autostart|disable", "{}"},
      {"plugin:autostart|is_enabled", "{}"},
      {"plugin:window|close", "{}"},
      {"plugin:app|app_hide", "{}"},
      {"plugin:nothing|at_all", "{}"},
  };
  for (const auto& [key, payload] : calls) {
    SCOPED_TRACE(key);
    EXPECT_EQ(p.call(key, payload), refused_by_acl(key));
  }
  // Refused calls never reach the opener.
  EXPECT_THAT(p.mock->opened_urls(), IsEmpty());
}

TEST(PagePermissionSet, OwnCommandsGoStraightToTheProgramOnlyFromTheLocalPage) {
  Program p;
  ASSERT_FALSE(p.start());
  // From a remote page the program's own command is refused before anything is recorded. From the
  // local page it returns null and records one shutdown.
  EXPECT_EQ(p.call("confirm_shutdown", "{}", kRemotePage), refused_by_acl("confirm_shutdown"));
  EXPECT_THAT(p.recorded.actions, IsEmpty());
  EXPECT_EQ(p.call("confirm_shutdown"), (std::pair<bool, std::string>{true, "null"}));
  EXPECT_THAT(p.recorded.actions, ElementsAre("shutdown"));
}

TEST(PagePermissionSet, ChannelFetchIsLetThroughWhateverThePage) {
  Program p;
  ASSERT_FALSE(p.start());
  // An empty optional stands for the local page. The test only requires some answer that is not an
  // ACL refusal.
  for (const std::optional<std::string>& url :
       {std::optional<std::string>{}, std::optional<std::string>{kRemotePage}}) {
    SCOPED_TRACE(url.value_or("local"));
    const auto [ok, answer] = p.call("plugin:__shell|fetch_channel_data", "{}", url);
    EXPECT_NE(answer, "<no answer>");
    EXPECT_THAT(answer, Not(HasSubstr("not allowed by ACL")));
  }
}

TEST(PagePermissionSet, OpenUrlAdmitsMailTelephoneAndWebLinksOnly) {
  Program p;
  ASSERT_FALSE(p.start());
  const std::vector<std::pair<std::string, bool>> table = {
      {"mailto:someone@example.com", true},  {"tel:+491234567", true},
      {"http://example.com/", true},         {"https://example.com/credits?from=overlay", true},
      {"ftp://example.com/file.txt", false}, {"file:///C:/Windows/win.ini", false},
      {"HTTPS://example.com/", false},       {"javascript:alert(1)", false},
      {"https:/example.com", false},
  };
  std::vector<std::string> admitted;
  for (const auto& [url, allowed] : table) {
    SCOPED_TRACE(url);
    const auto answer = p.call("plugin:opener|open_url", R"({"url":")" + url + R"("})");
    if (allowed) {
      admitted.push_back(url);
      EXPECT_EQ(answer, (std::pair<bool, std::string>{true, "null"}));
    } else {
      EXPECT_EQ(answer, (std::pair<bool, std::string>{false, "\"Not allowed to open url " + url + "\""}));
    }
  }
  // Only admitted URLs are opened, in the order they were called.
  EXPECT_EQ(p.mock->opened_urls(), admitted);
}

TEST(PagePermissionSet, DroppingOneOfTheTwoEventGrantsChangesNoDecision) {
  const appshell::AccessList full = permission_set();
  appshell::ResolvedAccess fewer = full.resolved();
  // Drops the second grant of each event command, leaving one.
  for (const char* c : {"emit", "emit_to", "listen", "unlisten"})
    fewer.allowed_commands.at(std::string("plugin:event|") + c).pop_back();
  const appshell::AccessList single(full.manifests(), std::move(fewer));

  std::vector<std::string> keys = {"confirm_shutdown", "plugin:opener|open_path", "plugin:autostart|enable"};
  for (const auto& [key, list] : full.resolved().allowed_commands) keys.push_back(key);
  // The fourth caller pairs the label "other" in the first field with overlay-main in the second.
  const std::vector<appshell::AccessList::Caller> callers = {
      {"overlay-main", "overlay-main", "", true},
      {"overlay-main", "overlay-main", kRemotePage, false},
      {"overlay-mainx", "overlay-mainx", "", true},
      {"other", "overlay-main", "", true},
  };
  for (const std::string& key : keys) {
    for (const auto& caller : callers) {
      SCOPED_TRACE(key + " from " + std::string(caller.window_label) + (caller.local ? " local" : " remote"));
      // Decisions are compared only by whether they admit, and checked for granted keys, ungranted
      // plugin commands and the program's own command alike.
      EXPECT_EQ(full.decide(key, caller).has_value(), single.decide(key, caller).has_value());
      EXPECT_EQ(full.is_checked(key, caller), single.is_checked(key, caller));
    }
  }
}

}  // namespace
}  // namespace quenloft::testing
