// The WebView2 engine on the stand-in loader, beside this test as Microsoft's is beside
// quenloft.exe. The program's overlay runs in a child process (its loop ends the process);
// this process holds the stand-in's controller, which sees every call the engine makes and
// raises the runtime's events, and answers as a runtime would.

#include <gtest/gtest.h>

#include <WebView2.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/asset_protocol.hpp"
#include "appshell/page_scripts.hpp"
#include "appshell/plugins.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/wide_text.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "controller.hpp"
#include "lib/dispatch_command.hpp"
#include "lib/run_app.hpp"
#include "logging_runtime.hpp"
#include "overlay/overlay_window.hpp"
#include "program_child.hpp"
#include "support/child_process.hpp"
#include "support/test_identifier.hpp"
#include "tray_quit.hpp"
#include "win32_test_support.hpp"

using namespace win32_test;
using namespace std::chrono_literals;
using Json = nlohmann::json;
using quenloft::testing::StandinController;

namespace {

constexpr char kPage[] = "http://appshell.localhost/overlay.html";
// Developer tools, and the runtime's overrides from the environment, only in a build that
// asks for them (QUENLOFT_DEVTOOLS), whatever its configuration.
constexpr bool kDevToolsBuild = QUENLOFT_DEVTOOLS != 0;

// A page's call of the event plugin: answered with success in a page of the shell's own
// origin, refused in any other.
std::string listen_call(int callback, int error) {
  return Json{{"cmd", "plugin:event|listen"},
              {"callback", callback},
              {"error", error},
              {"payload", {{"event", "start-countdown"}, {"handler", 77}}}}
      .dump();
}

bool child_has_line(const std::string& output, const std::string& line) {
  return output.find(line + "\n") != std::string::npos || output.find(line + "\r\n") != std::string::npos;
}

bool is_op(const Json& op, const std::string& name, int view) {
  return op.value("op", "") == name && op.value("view", -1) == view;
}

// The shell's answer to the page's call `callback` in view 1, once it has been evaluated there.
std::optional<Json> answer_to(StandinController& controller, int callback) {
  return controller.wait_for(
      [&](const Json& o) {
        return is_op(o, "execute_script", 1) &&
               o.value("script", "")
                   .starts_with("window.__APPSHELL_IPC__.runCallback(" + std::to_string(callback) + ",");
      },
      5s);
}

std::vector<Json> ops_named(const StandinController& controller, const std::string& name, int view) {
  std::vector<Json> found;
  for (const Json& op : controller.ops()) {
    if (is_op(op, name, view)) found.push_back(op);
  }
  return found;
}

// Every handler the engine added to the events of `view` was removed again before the view
// was closed: the runtime holds each one, and the view's state with it, until then.
void expect_handlers_removed_before_close(const StandinController& controller, int view) {
  std::multiset<std::string> added;
  std::multiset<std::string> removed;
  bool closed = false;
  for (const Json& op : controller.ops()) {
    if (op.value("view", -1) != view) continue;
    const std::string name = op.value("op", "");
    if (name == "add_handler") added.insert(op.value("event", ""));
    if (name == "remove_handler" && !closed) removed.insert(op.value("event", ""));
    if (name == "close") closed = true;
  }
  EXPECT_TRUE(closed) << "view " << view;
  EXPECT_FALSE(added.empty()) << "view " << view;
  EXPECT_EQ(removed, added) << "view " << view;
}

// The child: the program's overlay on the system web view (the stand-in here), as the
// scenario sets it up; it ends with its last window, closed by the test.
class Child {
 public:
  explicit Child(const std::wstring& scenario) : process_(L"ChildScenario.DISABLED_Run", L"--child=" + scenario) {}

  // The child's web-view window titled `title`, once it is there.
  HWND window(const wchar_t* title) {
    HWND found = nullptr;
    StandinController::pump_until(
        [&] {
          HWND after = nullptr;
          while ((after = FindWindowExW(nullptr, after, appshell::win32::kWebviewWindowClass, title)) != nullptr) {
            DWORD pid = 0;
            GetWindowThreadProcessId(after, &pid);
            if (pid == process_.id()) found = after;
          }
          return found != nullptr;
        },
        10s);
    return found;
  }
  // Closes the child's windows, which it made for this test, and so ends it.
  void close(const wchar_t* title) {
    if (HWND w = window(title)) PostMessageW(w, WM_CLOSE, 0, 0);
  }
  DWORD finish() { return process_.finish(); }
  const std::string& output() { return process_.output(); }

 private:
  quenloft::testing::ChildProcess process_;
};

std::optional<Json> wait_for(StandinController& controller, const std::string& name, int view,
                             std::chrono::milliseconds timeout = StandinController::kWait) {
  return controller.wait_for([&](const Json& op) { return is_op(op, name, view); }, timeout);
}

TEST(Webview2Engine, RegistersTheTransportThenThePageScriptsEachDoneBeforeTheNavigation) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  controller.set_answer("add_script", std::nullopt);  // answered one by one below
  Child child(L"overlay");

  namespace scripts = appshell::page_scripts;
  const std::vector<std::string> page_scripts = {std::string(scripts::page_interface()),
                                                 std::string(scripts::autostart()), std::string(scripts::opener()),
                                                 std::string(scripts::link_click())};
  std::vector<std::string> registered;
  for (std::size_t i = 0; i <= page_scripts.size(); ++i) {
    ASSERT_TRUE(StandinController::pump_until([&] { return ops_named(controller, "add_script", 1).size() == i + 1; }))
        << "registration " << i;
    const std::optional<Json> op = ops_named(controller, "add_script", 1).back();
    StandinController::pump_until([] { return false; }, 300ms);
    EXPECT_EQ(ops_named(controller, "add_script", 1).size(), i + 1) << "the next waits until this one is done";
    EXPECT_TRUE(ops_named(controller, "navigate", 1).empty()) << "no navigation before every script is registered";
    registered.push_back((*op)["script"].get<std::string>());
    controller.reply(*op, {{"hr", 0}, {"script_id", "s" + std::to_string(i)}});
  }
  auto navigate = wait_for(controller, "navigate", 1);
  ASSERT_TRUE(navigate.has_value());
  EXPECT_EQ((*navigate)["uri"], kPage);

  ASSERT_EQ(registered.size(), 5u);
  EXPECT_NE(registered[0].find("window.chrome.webview"), std::string::npos) << "the transport comes first";
  EXPECT_NE(registered[0].find("__APPSHELL_IPC__"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(registered.begin() + 1, registered.end()), page_scripts);

  // One environment for the program's data under LOCALAPPDATA, named by its identifier.
  auto environments = ops_named(controller, "create_environment", 0);
  ASSERT_EQ(environments.size(), 1u);
  const std::string folder = environments[0].value("user_data_folder", "");
  EXPECT_NE(folder.find("\\quenloft-test-"), std::string::npos) << folder;
  EXPECT_TRUE(folder.ends_with("\\")) << folder;
  EXPECT_EQ(folder.find("webview2_engine_standin_test"), std::string::npos) << "never beside the exe: " << folder;

  auto filters = ops_named(controller, "add_resource_filter", 1);
  ASSERT_EQ(filters.size(), 1u);
  EXPECT_EQ(filters[0]["uri"], "http://appshell.localhost/*");
  auto background = ops_named(controller, "set_background", 1);
  ASSERT_EQ(background.size(), 1u);
  EXPECT_EQ(background[0]["a"], 0) << "transparent: the page's own alpha shows the desktop";

  struct Setting {
    const char* name;
    bool value;
  };
  for (const Setting& s : {Setting{"AreDefaultContextMenusEnabled", false}, Setting{"IsZoomControlEnabled", false},
                           Setting{"IsStatusBarEnabled", false}, Setting{"AreBrowserAcceleratorKeysEnabled", false},
                           Setting{"IsWebMessageEnabled", true}, Setting{"AreDevToolsEnabled", kDevToolsBuild}}) {
    auto settings =
        controller.wait_for([&](const Json& o) { return is_op(o, "setting", 1) && o.value("name", "") == s.name; }, 1s);
    ASSERT_TRUE(settings.has_value()) << s.name;
    EXPECT_EQ((*settings)["value"], s.value) << s.name;
  }

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
  // The child's last messages may still be on their way when it has ended.
  ASSERT_TRUE(wait_for(controller, "close", 1).has_value()) << "the controller is closed with its window";
  EXPECT_EQ(ops_named(controller, "close", 1).size(), 1u);
  expect_handlers_removed_before_close(controller, 1);
}

TEST(Webview2Engine, AnswersTheShellsOriginFromTheAssetTableAndKeepsTheOverlayOnItsPage) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"overlay");
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());

  auto context = quenloft::build_app_context(quenloft::embedded_asset_table());
  ASSERT_TRUE(context.has_value());
  struct Request {
    const char* path;
    const char* served_as;  // nullptr: not found
  };
  std::string served_policy;
  for (const Request& r : {Request{"/overlay.html", "/overlay.html"}, Request{"/overlay.js", "/overlay.js"},
                           Request{"/glass.css", "/glass.css"}, Request{"/avatar-round.png", "/avatar-round.png"},
                           Request{"/overlay.html?seconds=15#ring", "/overlay.html"}, Request{"/missing.html", nullptr},
                           Request{"/../overlay.html", nullptr},
                           // Under the filter but no path of ours: answered all the same, so
                           // that it never goes on to the network.
                           Request{"", nullptr}, Request{"?x=/overlay.html", nullptr}}) {
    SCOPED_TRACE(r.path);
    auto response = controller.resource_request(1, std::string("http://appshell.localhost") + r.path);
    ASSERT_TRUE(response.has_value());
    const auto body = StandinController::decode_body(*response);
    ASSERT_TRUE(body.has_value());
    if (!r.served_as) {
      EXPECT_EQ((*response)["status"], 404);
      EXPECT_TRUE(body->empty());
      continue;
    }
    const auto expected =
        appshell::resolve_asset_request(r.served_as, *context->assets, context->settings.content_security_policy);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ((*response)["status"], 200);
    const std::string headers = (*response).value("headers", "");
    EXPECT_NE(headers.find("Content-Type: " + expected->content_type), std::string::npos) << headers;
    const std::size_t policy_at = headers.find("Content-Security-Policy: ");
    if (expected->content_security_policy.empty()) {
      EXPECT_EQ(policy_at, std::string::npos) << "a policy only with a page: " << headers;
    } else {
      EXPECT_NE(headers.find("\r\nContent-Security-Policy: " + expected->content_security_policy), std::string::npos)
          << headers;
      served_policy = headers.substr(policy_at + 25, headers.find("\r\n", policy_at) - policy_at - 25);
    }
    EXPECT_EQ(*body, std::string(expected->body.begin(), expected->body.end()));
  }

  // What the page is held to, read from the header as sent: its script from the origin or by
  // the table's hash of it, no plug-ins, no frames either way, connections to the origin only.
  std::map<std::string, std::string> directives;
  for (std::size_t at = 0; at < served_policy.size();) {
    const std::size_t end = std::min(served_policy.find("; ", at), served_policy.size());
    const std::string directive = served_policy.substr(at, end - at);
    const std::size_t space = directive.find(' ');
    directives[directive.substr(0, space)] = space == std::string::npos ? "" : directive.substr(space + 1);
    at = end + 2;
  }
  const std::string script_hash(quenloft::embedded_asset_table().script_hashes[0].text);
  for (const auto& [name, sources] : std::map<std::string, std::string>{{"default-src", "'none'"},
                                                                        {"script-src", "'self' " + script_hash},
                                                                        {"object-src", "'none'"},
                                                                        {"frame-src", "'none'"},
                                                                        {"child-src", "'none'"},
                                                                        {"frame-ancestors", "'none'"},
                                                                        {"connect-src", "'self'"},
                                                                        {"base-uri", "'none'"}}) {
    EXPECT_EQ(directives[name], sources) << name << " in " << served_policy;
  }

  // No frame loads anything, not even one of the shell's own pages.
  for (const char* uri : {kPage, "https://example.com/", "about:blank"}) {
    auto decision = controller.frame_navigation_starting(1, uri);
    ASSERT_TRUE(decision.has_value()) << uri;
    EXPECT_EQ((*decision)["cancel"], true) << uri;
  }

  struct Navigation {
    const char* uri;
    bool cancelled;
  };
  for (const Navigation& n : {Navigation{kPage, false}, Navigation{"https://example.com/", true},
                              Navigation{"http://appshell.localhost.example.com/overlay.html", true},
                              Navigation{"file:///C:/windows/win.ini", true}}) {
    auto decision = controller.navigation_starting(1, n.uri, true);
    ASSERT_TRUE(decision.has_value()) << n.uri;
    EXPECT_EQ((*decision)["cancel"], n.cancelled) << n.uri;
  }
  auto new_window = controller.new_window(1, "https://example.com/");
  ASSERT_TRUE(new_window.has_value());
  EXPECT_EQ((*new_window)["handled"], true);
  EXPECT_EQ((*new_window)["has_new_window"], false) << "links go to the default browser, not to a window";

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, PageMessagesCarryTheSourceOfTheEventAndOnlyText) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"overlay");
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  controller.navigation_completed(1);

  controller.web_message(1, kPage, listen_call(1, 2));
  EXPECT_TRUE(answer_to(controller, 1).has_value()) << "the shell's own page may listen";

  // The same call from another origin: the shell sees that origin, so the call is refused.
  controller.web_message(1, "https://remote.example/overlay.html", listen_call(3, 4));
  auto refused = answer_to(controller, 4);
  ASSERT_TRUE(refused.has_value()) << "a remote page's call is answered with an error";
  EXPECT_NE((*refused)["script"].get<std::string>().find("not allowed"), std::string::npos) << (*refused)["script"];
  EXPECT_TRUE(ops_named(controller, "execute_script", 1).size() == 2u);

  // A message that is no text is not taken.
  controller.web_message_json(1, kPage, Json::parse(listen_call(5, 6)));
  EXPECT_FALSE(answer_to(controller, 5).has_value());
  EXPECT_FALSE(answer_to(controller, 6).has_value());

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, ASlowCreationShowsTheWindowOnlyWithItsPageAndPlaysWhatItWasToldOnceInOrder) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  controller.set_answer("create_controller", std::nullopt);  // a slow runtime, answered below
  Child child(L"told-early");  // shows, evaluates, focuses, evaluates, all in its set-up step
  auto create = wait_for(controller, "create_controller", 1);
  ASSERT_TRUE(create.has_value());
  HWND overlay = child.window(L"Shutdown");
  ASSERT_NE(overlay, nullptr);
  const std::vector<std::string> played = {"set_bounds", "set_visible", "execute_script", "move_focus"};
  auto played_ops = [&] {
    std::vector<Json> found;
    for (const Json& op : controller.ops()) {
      if (op.value("view", -1) == 1 && std::find(played.begin(), played.end(), op.value("op", "")) != played.end()) {
        found.push_back(op);
      }
    }
    return found;
  };
  StandinController::pump_until([] { return false; }, 1s);
  EXPECT_FALSE(IsWindowVisible(overlay)) << "asked to show while the runtime is still making the web view";

  controller.reply(*create, {{"hr", 0}});
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  StandinController::pump_until([] { return false; }, 500ms);
  EXPECT_FALSE(IsWindowVisible(overlay)) << "the page is not there yet";
  EXPECT_TRUE(played_ops().empty()) << "kept until the page is there";

  controller.navigation_completed(1);
  EXPECT_TRUE(StandinController::pump_until([&] { return IsWindowVisible(overlay) != FALSE; }, 5s))
      << "shown once its page has loaded";
  StandinController::pump_until([&] { return played_ops().size() >= 5; }, 5s);
  StandinController::pump_until([] { return false; }, 500ms);
  const auto ops = played_ops();
  std::vector<std::string> seen;
  for (const Json& op : ops) {
    std::string what = op["op"].get<std::string>();
    if (what == "execute_script") what += " " + op["script"].get<std::string>();
    if (what == "set_visible") what += op["value"].get<bool>() ? " true" : " false";
    if (what == "set_bounds") {
      what += " " + std::to_string(op["right"].get<int>() - op["left"].get<int>()) + "x" +
              std::to_string(op["bottom"].get<int>() - op["top"].get<int>());
    }
    seen.push_back(what);
  }
  // The page has what it was told before it is shown; then the window shows and focuses it.
  EXPECT_EQ(seen, (std::vector<std::string>{"set_bounds 1920x1080", "execute_script first()", "execute_script second()",
                                            "set_visible true", "move_focus"}));

  // Once the page is there, the window's news goes straight to it: here a move to a monitor
  // at 150 %.
  PostMessageW(overlay, WM_DPICHANGED, MAKEWPARAM(144, 144), 0);
  auto scale =
      controller.wait_for([](const Json& o) { return is_op(o, "set_scale", 1) && o.value("value", 0.0) == 1.5; }, 5s);
  EXPECT_TRUE(scale.has_value()) << "the rasterisation scale follows the monitor's DPI";

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, ACancelBeforeThePageIsThereUndoesTheShow) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"cancelled-early");  // shows, evaluates, focuses and hides in its set-up step
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  HWND overlay = child.window(L"Shutdown");
  ASSERT_NE(overlay, nullptr);
  controller.navigation_completed(1);
  ASSERT_TRUE(controller.wait_for(
      [](const Json& o) { return is_op(o, "execute_script", 1) && o.value("script", "") == "first()"; }, 5s))
      << "the page is there and has what it was told";
  EXPECT_FALSE(StandinController::pump_until([&] { return IsWindowVisible(overlay) != FALSE; }, 1s));
  for (const Json& op : ops_named(controller, "set_visible", 1)) {
    EXPECT_FALSE(op.value("value", true)) << "the web view is never shown";
  }

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, ACreationThatFailsKeepsTheWindowHiddenAndTellsTheUserWhatFailed) {
  constexpr int kAccessDenied = static_cast<int>(0x80070005);
  constexpr int kFail = static_cast<int>(0x80004005);
  struct Failure {
    const char* op;
    Json reply;
    const char* told;
  };
  for (const Failure& f : {
           Failure{"create_environment", {{"hr", kAccessDenied}}, "HRESULT 0x80070005"},
           Failure{"create_controller", {{"hr", kAccessDenied}}, "HRESULT 0x80070005"},
           // A runtime that cannot clear the background would cover the monitor opaquely.
           Failure{"create_controller", {{"hr", 0}, {"controller2", false}}, "no ICoreWebView2Controller2"},
           Failure{"create_controller",
                   {{"hr", 0}, {"background_hr", kFail}},
                   "put_DefaultBackgroundColor failed (HRESULT 0x80004005"},
       }) {
    SCOPED_TRACE(std::string(f.op) + " " + f.reply.dump());
    StandinController controller;
    ASSERT_TRUE(controller.listening());
    controller.set_answer(f.op, std::nullopt);  // answered by hand once the window is up
    Child child(L"told-early");
    auto op = controller.wait_for_op(f.op);
    ASSERT_TRUE(op.has_value());
    HWND overlay = child.window(L"Shutdown");
    ASSERT_NE(overlay, nullptr);
    controller.reply(*op, f.reply);
    EXPECT_FALSE(StandinController::pump_until([&] { return IsWindowVisible(overlay) != FALSE; }, 2s))
        << "a window without its page never shows";
    child.close(L"Shutdown");
    EXPECT_EQ(child.finish(), 0u) << child.output();
    const std::string& out = child.output();
    EXPECT_TRUE(child_has_line(out, "dialog title: Quenloft")) << out;
    EXPECT_NE(out.find("Microsoft Edge WebView2 Runtime"), std::string::npos) << out;
    EXPECT_NE(out.find(f.told), std::string::npos) << out;
    EXPECT_TRUE(ops_named(controller, "navigate", 1).empty());
    EXPECT_TRUE(ops_named(controller, "set_visible", 1).empty());
  }
}

TEST(Webview2Engine, ARuntimeThatDoesNotAnswerLeavesTheWindowHiddenTheTrayAndQuitWorking) {
  // The whole program in the child, with the stand-in's controller in its own process so that
  // the child answers late at the moment it chooses (see the child's "program-withheld").
  Child child(L"program-withheld");
  EXPECT_EQ(child.finish(), 0u) << child.output();
  const std::string& out = child.output();
  std::size_t notices = 0;
  for (auto at = out.find("dialog title: "); at != std::string::npos; at = out.find("dialog title: ", at + 1))
    ++notices;
  EXPECT_EQ(notices, 1u) << "told once\n" << out;
  EXPECT_NE(out.find("did not answer within 2 seconds"), std::string::npos) << out;
  EXPECT_NE(out.find("the Microsoft Edge WebView2 Runtime did not show its page"), std::string::npos)
      << "a runtime that is there but does not answer is not called missing\n"
      << out;
  for (const char* line : {"overlay visible at the bound: no", "controllers after the late answer: 0",
                           "overlay visible after the late answer: no", "overlay visible after a tray click: no",
                           "tray icons: 1", "quit chosen"}) {
    EXPECT_TRUE(child_has_line(out, line)) << line << "\n" << out;
  }
}

TEST(Webview2Engine, WithoutARuntimeTheWindowIsNotBuiltAndTheUserIsTold) {
  // No controller: the stand-in finds no runtime, as Microsoft's loader does without one.
  Child child(L"overlay");
  EXPECT_EQ(child.finish(), 0u) << child.output();
  const std::string& out = child.output();
  EXPECT_TRUE(child_has_line(out, "dialog title: Quenloft")) << out;
  EXPECT_NE(out.find("GetAvailableCoreWebView2BrowserVersionString failed"), std::string::npos) << out;
  EXPECT_TRUE(child_has_line(out, "overlay windows: 0")) << out;
}

// Set for the time of one start of the child, which inherits them as the program inherits
// them from whoever starts it.
class InheritedVariables {
 public:
  explicit InheritedVariables(Json variables) : variables_(std::move(variables)) {
    for (const auto& [name, value] : variables_.items()) {
      SetEnvironmentVariableW(appshell::win32::to_wide(name).c_str(),
                              appshell::win32::to_wide(value.get<std::string>()).c_str());
    }
  }
  // NOLINTNEXTLINE(bugprone-exception-escape): the constructor converted the same names already.
  ~InheritedVariables() {
    for (const auto& [name, value] : variables_.items()) {
      SetEnvironmentVariableW(appshell::win32::to_wide(name).c_str(), nullptr);
    }
  }
  InheritedVariables(const InheritedVariables&) = delete;
  InheritedVariables& operator=(const InheritedVariables&) = delete;

 private:
  Json variables_;
};

TEST(Webview2Engine, TheRuntimesOverridesFromTheEnvironmentReachTheLoaderOnlyInADevToolsBuild) {
  // What a program that starts quenloft can aim the web view with: extra browser switches
  // (a debugging port open to every account), another browser, another profile, a channel.
  const Json overrides = Json::object({{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "--remote-debugging-port=9222"},
                                       {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "C:\\planted\\browser"},
                                       {"WEBVIEW2_USER_DATA_FOLDER", "C:\\planted\\profile"},
                                       {"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", "1"}});
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  std::optional<Child> child;
  {
    InheritedVariables inherited(overrides);
    child.emplace(L"overlay");
  }
  auto environment = wait_for(controller, "create_environment", 0);
  ASSERT_TRUE(environment.has_value());
  EXPECT_EQ((*environment)["overrides"], kDevToolsBuild ? overrides : Json::object());

  child->close(L"Shutdown");
  EXPECT_EQ(child->finish(), 0u) << child->output();
}

TEST(Webview2Engine, AFailedBrowserIsMadeAgainAndAFailedRendererReloads) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"overlay");
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  controller.navigation_completed(1);

  controller.process_failed(1, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  auto again = wait_for(controller, "navigate", 2);
  ASSERT_TRUE(again.has_value()) << "a new web view with the page again";
  EXPECT_EQ((*again)["uri"], kPage);
  EXPECT_EQ(ops_named(controller, "close", 1).size(), 1u) << "the dead one is closed";
  expect_handlers_removed_before_close(controller, 1);
  EXPECT_EQ(ops_named(controller, "add_script", 2).size(), 5u) << "with all its scripts";
  EXPECT_EQ(ops_named(controller, "create_environment", 0).size(), 2u) << "in a new environment";

  controller.navigation_completed(2);
  controller.process_failed(2, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  EXPECT_TRUE(StandinController::pump_until([&] { return ops_named(controller, "reload", 2).size() == 1; }, 5s));
  EXPECT_EQ(ops_named(controller, "create_controller", 3).size(), 0u) << "a renderer failure keeps the web view";

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, AWebViewWhoseProcessesKeepFailingGivesUpAndHidesItsWindow) {
  for (int kind : {COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED,
                   COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE,
                   COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED}) {
    SCOPED_TRACE(kind);
    const bool browser = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
    StandinController controller;
    ASSERT_TRUE(controller.listening());
    Child child(L"told-early");
    HWND overlay = child.window(L"Shutdown");
    ASSERT_NE(overlay, nullptr);
    int view = 1;
    ASSERT_TRUE(wait_for(controller, "navigate", view).has_value());
    controller.navigation_completed(view);
    ASSERT_TRUE(StandinController::pump_until([&] { return IsWindowVisible(overlay) != FALSE; }, 5s));

    // Twice the page comes back (a reload, or a new web view); the third time within a
    // minute the web view is given up.
    for (int failure = 1; failure <= 2; ++failure) {
      controller.process_failed(view, kind);
      if (browser) {
        ++view;
        ASSERT_TRUE(wait_for(controller, "navigate", view).has_value()) << "failure " << failure;
      } else {
        ASSERT_TRUE(StandinController::pump_until(
            [&] { return ops_named(controller, "reload", view).size() == static_cast<std::size_t>(failure); }, 5s))
            << "failure " << failure;
      }
      controller.navigation_completed(view);
    }
    controller.process_failed(view, kind);
    EXPECT_TRUE(StandinController::pump_until([&] { return !IsWindowVisible(overlay); }, 5s));
    EXPECT_TRUE(wait_for(controller, "close", view, 5s).has_value()) << "the web view is closed";
    StandinController::pump_until([] { return false; }, 500ms);
    EXPECT_EQ(ops_named(controller, "reload", view).size(), browser ? 0u : 2u) << "not loaded a third time";
    EXPECT_TRUE(ops_named(controller, "create_controller", view + 1).empty()) << "no web view after the last";

    child.close(L"Shutdown");
    EXPECT_EQ(child.finish(), 0u) << child.output();
    EXPECT_NE(child.output().find("failed 3 times within a minute"), std::string::npos) << child.output();
  }
}

TEST(Webview2Engine, AReloadedPageHearsEachEventOnceAndNothingOfTheOldDocument) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"overlay");
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  controller.navigation_completed(1);
  controller.web_message(1, kPage, listen_call(1, 2));
  ASSERT_TRUE(answer_to(controller, 1).has_value());

  controller.process_failed(1, COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
  ASSERT_TRUE(wait_for(controller, "reload", 1).has_value());
  const std::size_t reloaded_at = controller.ops().size();
  // The new document numbers its callbacks afresh and listens again, as the page does.
  controller.web_message(1, kPage, listen_call(1, 2));
  controller.navigation_completed(1);
  const std::string emit = Json{{"cmd", "plugin:event|emit"},
                                {"callback", 3},
                                {"error", 4},
                                {"payload", {{"event", "start-countdown"}, {"payload", "shutdown"}}}}
                               .dump();
  controller.web_message(1, kPage, emit);
  ASSERT_TRUE(answer_to(controller, 3).has_value());
  StandinController::pump_until([] { return false; }, 500ms);

  std::size_t deliveries = 0;
  const std::vector<Json> all = controller.ops();
  for (const Json& op : std::vector<Json>(all.begin() + static_cast<long>(reloaded_at), all.end())) {
    if (is_op(op, "execute_script", 1) && op.value("script", "").find("\"start-countdown\"") != std::string::npos) {
      ++deliveries;
    }
  }
  EXPECT_EQ(deliveries, 1u) << "the old document's listener is gone with it";

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, EscThatTheWindowHoldsIsHandedToThePage) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"overlay");
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  controller.navigation_completed(1);
  HWND overlay = child.window(L"Shutdown");
  ASSERT_NE(overlay, nullptr);
  // The stand-in's web view never takes the keyboard: the window keeps it, as when the page
  // is not there or would not take the focus.
  PostMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
  auto handed = controller.wait_for(
      [](const Json& o) {
        const std::string script = o.value("script", "");
        return is_op(o, "execute_script", 1) && script.find("\"Escape\"") != std::string::npos &&
               script.find("dispatchEvent") != std::string::npos;
      },
      5s);
  EXPECT_TRUE(handed.has_value()) << "the page gets the key it would have had";

  child.close(L"Shutdown");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, NothingActsForAWindowThatIsGone) {
  StandinController controller;
  ASSERT_TRUE(controller.listening());
  Child child(L"two-windows");  // the overlay and a second window that keeps the program running
  ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
  ASSERT_TRUE(wait_for(controller, "navigate", 2).has_value());
  controller.navigation_completed(1);
  controller.navigation_completed(2);

  child.close(L"Shutdown");
  ASSERT_TRUE(wait_for(controller, "close", 1).has_value());
  const std::size_t ops_before = controller.ops().size();
  controller.web_message(1, kPage, listen_call(1, 2));
  auto response = controller.resource_request(1, kPage);
  controller.process_failed(1, COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  StandinController::pump_until([] { return false; }, 1s);

  EXPECT_TRUE(!response.has_value() || response->value("none", false)) << "no answer from a closed web view";
  const std::vector<Json> all = controller.ops();
  for (const Json& op : std::vector<Json>(all.begin() + static_cast<long>(ops_before), all.end())) {
    if (op.value("view", 0) == 2) continue;  // the other window goes on
    EXPECT_EQ(op.value("op", ""), "resource_response") << "nothing more for the gone window: " << op.dump();
  }

  child.close(L"Keeper");
  EXPECT_EQ(child.finish(), 0u) << child.output();
}

TEST(Webview2Engine, ThePagesCloseAllCallSparesTheBrowserTheRuntimeNames) {
  struct Runtime {
    Json create_controller;  // the reply: what the runtime says of its browser
    const char* spared;      // what the closer is handed for the calling page
  };
  for (const Runtime& r : {Runtime{{{"hr", 0}, {"browser_pid", 4242}}, "4242"},
                           // A runtime that cannot tell: nothing is spared on a guess.
                           Runtime{{{"hr", 0}}, "none"}}) {
    SCOPED_TRACE(r.create_controller.dump());
    StandinController controller;
    ASSERT_TRUE(controller.listening());
    controller.set_answer("create_controller", r.create_controller);
    Child child(L"recorded-closer");
    ASSERT_TRUE(wait_for(controller, "navigate", 1).has_value());
    controller.navigation_completed(1);
    const Json call{{"cmd", "close_all_open_windows"}, {"callback", 1}, {"error", 2}, {"payload", Json::object()}};
    controller.web_message(1, kPage, call.dump());
    EXPECT_TRUE(answer_to(controller, 1).has_value()) << "the call is answered";

    child.close(L"Shutdown");
    EXPECT_EQ(child.finish(), 0u) << child.output();
    const std::string& out = child.output();
    EXPECT_TRUE(child_has_line(out, "browser process before the web view: none")) << out;
    EXPECT_TRUE(child_has_line(out, std::string("closer spares: ") + r.spared)) << out;
  }
}

}  // namespace

namespace {

// Whether this process's overlay window is on the screen, as a line for the parent.
std::string overlay_visible() {
  const auto overlays = own_windows(appshell::win32::kWebviewWindowClass, L"Shutdown");
  return overlays.size() == 1 && IsWindowVisible(overlays.front()) ? "yes" : "no";
}

// After the bound has passed without an answer (the notice says so): the runtime answers
// late, a new start asks for the overlay, and Quit ends the program. Runs on a thread of its
// own while the program's loop goes on.
void answer_late_then_use_the_tray(StandinController& controller, const appshell::App& app) {
  say("overlay visible at the bound: " + overlay_visible());
  for (const Json& op : controller.ops()) {
    if (op.value("op", "") == "create_environment") controller.reply(op, {{"hr", 0}});
  }
  std::this_thread::sleep_for(1s);
  say("controllers after the late answer: " + std::to_string(ops_named(controller, "create_controller", 1).size()));
  say("overlay visible after the late answer: " + overlay_visible());
  const auto [owner, uid] = tray_driving::own_tray();
  tray_driving::left_click(owner, uid);
  std::this_thread::sleep_for(1s);
  say("overlay visible after a tray click: " + overlay_visible());
  tray_driving::choose_quit(app, owner, uid);
}

// The whole program on a runtime that never answers in time: the stand-in's controller lives
// in this process and withholds the environment.
void run_program_whose_runtime_does_not_answer() {
  StandinController controller;
  if (!controller.listening()) {
    say("no controller");
    return;
  }
  controller.set_answer("create_environment", std::nullopt);
  program_child::run_saying_notices({.page_load_bound = 2s}, [&controller](const appshell::App& app) {
    std::thread(answer_late_then_use_the_tray, std::ref(controller), app).detach();
  });
}

}  // namespace

namespace {

// What the page's commands reach outside the program, said instead of done: nothing shuts
// down, and no window closes.
class SaidBodies final : public quenloft::CommandBodies {
 public:
  quenloft::CommandResult run_power_action(quenloft::CountdownAction) const override {
    say("power action");
    return {};
  }
  quenloft::CommandResult start_hibernate() const override {
    say("hibernate");
    return {};
  }
  void close_all_open_windows(std::optional<std::uint32_t> browser_process) const override {
    say("closer spares: " + (browser_process ? std::to_string(*browser_process) : std::string("none")));
  }
  void free_up_space() const override { say("free up space"); }
};

std::string browser_process_of(const appshell::WebviewWindow& window) {
  const auto id = window.browser_process_id();
  return id ? std::to_string(*id) : "none";
}

}  // namespace

// The child process of the tests above.
TEST(ChildScenario, DISABLED_Run) {
  const std::wstring scenario = child_scenario().value_or(L"");
  if (scenario == L"program-withheld") {
    run_program_whose_runtime_does_not_answer();
    return;
  }
  auto runtime =
      appshell::win32::make_runtime({.missing_runtime_dialog = [](const appshell::win32::MissingRuntimeNotice& n) {
        std::string text = n.text;
        std::replace(text.begin(), text.end(), '\n', ' ');
        say("dialog title: " + n.title);
        say("dialog text: " + text);
      }});
  appshell::Builder builder(std::move(runtime));
  ASSERT_TRUE(builder.plugin(appshell::opener_plugin({.link_click_script = true})));
  static const SaidBodies said_bodies;
  if (scenario == L"recorded-closer") {
    builder.invoke_handler(
        [](appshell::Invoke call) { return quenloft::dispatch_command_with(std::move(call), said_bodies); });
  }
  builder.setup([&](appshell::App& app) -> appshell::Status {
    quenloft::create_overlay_window(app);
    const auto overlays = quenloft::overlay_windows(app);
    say("overlay windows: " + std::to_string(overlays.size()));
    if (overlays.empty()) {
      app.exit(0);
      return {};
    }
    if (scenario == L"recorded-closer") {
      say("browser process before the web view: " + browser_process_of(overlays.front()));
    }
    if (scenario == L"told-early" || scenario == L"cancelled-early") {
      const appshell::WebviewWindow& overlay = overlays.front();
      (void)overlay.show();
      (void)overlay.eval("first()");
      (void)overlay.set_focus();
      if (scenario == L"cancelled-early") (void)overlay.hide();
      (void)overlay.eval("second()");
    }
    if (scenario == L"two-windows") {
      auto keeper =
          appshell::WebviewWindowBuilder(app, "keeper", "overlay.html").title("Keeper").visible(false).build();
      say(keeper ? "keeper built" : "keeper failed: " + keeper.error().description);
    }
    return {};
  });
  auto context = quenloft::build_app_context(quenloft::embedded_asset_table());
  ASSERT_TRUE(context.has_value());
  context->settings.identifier = quenloft::testing::fresh_test_identifier();
  auto app = std::move(builder).build(std::move(*context));
  ASSERT_TRUE(app.ok()) << app.error().description;
  appshell::Status ran = app->run({});
  say("run returned: " + (ran ? std::string("ok") : ran.error().description));
}
