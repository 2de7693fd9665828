#pragma once
// The assembled program on the mock runtime: the real start-up with its real description,
// with recorders in place of everything that would reach outside the test.

#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appshell/mock.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "lib/description_thread.hpp"
#include "lib/run_app.hpp"
#include "overlay/countdown.hpp"
#include "overlay/countdown_action.hpp"
#include "overlay/overlay_window.hpp"
#include "support/test_identifier.hpp"

namespace quenloft::testing {

struct Recorded {
  std::vector<std::string> actions;  // "shutdown", "restart", "hibernate", "close windows", "free space"
  std::vector<std::optional<std::uint32_t>> kept_browsers;  // each close's browser process
  // Runs on the work thread at the start of each clean-up: a test holds it there.
  std::function<void()> while_freeing;
  std::optional<CommandError> power_failure;
  struct AtHibernate {
    bool guard_spent;
    bool overlay_visible;
  };
  std::vector<AtHibernate> at_hibernate;
};

// What the host runs in the overlay's page to start its countdown.
inline const std::string kStartShutdown = "startCountdown('shutdown')";
inline const std::string kStartRestart = "startCountdown('restart')";

inline int count(const std::vector<std::string>& scripts, const std::string& script) {
  return static_cast<int>(std::count(scripts.begin(), scripts.end(), script));
}

// The script that hands the page listener `handler` the first delivery of `event`.
inline std::string event_delivery(std::uint32_t handler, const std::string& event, const std::string& payload) {
  return "window.__APPSHELL_IPC__.runCallback(" + std::to_string(handler) + R"(, {"event":")" + event +
         R"(","id":1,"payload":)" + payload + "})";
}

inline appshell::Monitor monitor(std::int32_t x, std::int32_t y, std::uint32_t w, std::uint32_t h, double scale) {
  appshell::Monitor m;
  m.position = {x, y};
  m.size = {w, h};
  m.scale_factor = scale;
  return m;
}

// Records what the commands would have done, and answers with the failure a test sets.
class RecordingBodies final : public CommandBodies {
 public:
  // `at_hibernate` tells what the machine would go to sleep with.
  RecordingBodies(Recorded& recorded, std::function<Recorded::AtHibernate()> at_hibernate)
      : recorded_(recorded), at_hibernate_(std::move(at_hibernate)) {}

  CommandResult run_power_action(CountdownAction a) const override {
    recorded_.actions.emplace_back(countdown_action_text(a));
    if (recorded_.power_failure) return *recorded_.power_failure;
    return {};
  }
  CommandResult start_hibernate() const override {
    recorded_.actions.emplace_back("hibernate");
    recorded_.at_hibernate.push_back(at_hibernate_());
    if (recorded_.power_failure) return *recorded_.power_failure;
    return {};
  }
  void close_all_open_windows(std::optional<std::uint32_t> browser_process) const override {
    recorded_.actions.emplace_back("close windows");
    recorded_.kept_browsers.push_back(browser_process);
  }
  // On the work thread; recorded once done, so the main thread reads it after the answer.
  void free_up_space() const override {
    if (recorded_.while_freeing) recorded_.while_freeing();
    recorded_.actions.emplace_back("free space");
  }

 private:
  Recorded& recorded_;
  std::function<Recorded::AtHibernate()> at_hibernate_;
};

class Program {
 public:
  struct Options {
    bool with_monitor = true;
    bool tray_fails = false;
  };

  Program() : Program(Options{}) {}
  // A program with the `identifier` of another one is a later launch of it.
  explicit Program(Options options, std::string identifier = fresh_test_identifier())
      : options_(options), identifier_(std::move(identifier)) {}

  // Runs start-up to the running event loop; returns the fatal failure, if any. A start-up
  // that ends the process (a later launch that hands over) sets `ended_with` instead, and
  // leaves no application.
  std::optional<FatalStartup> start() {
    Startup startup;
    startup.make_runtime = [this] {
      auto rt = std::make_unique<appshell::MockRuntime>();
      mock = rt.get();
      if (options_.with_monitor) mock->set_monitors(monitor(0, 0, 1920, 1080, 1.0), {monitor(0, 0, 1920, 1080, 1.0)});
      if (options_.tray_fails) mock->fail_tray_creation("no notification area");
      return rt;
    };
    startup.run_description_thread = run_on_description_thread;
    startup.build_description = [this](appshell::AssetTable assets) {
      auto context = build_app_context(assets);
      if (context) context->settings.identifier = identifier_;
      return context;
    };
    startup.asset_table = embedded_asset_table;
    startup.command_bodies = &bodies_;
    startup.keep_app = &app;
    try {
      return run_app(startup);
    } catch (const appshell::MockRuntime::ProcessEnd& end) {
      ended_with = end.code;
      mock = nullptr;  // it went with the application
      return std::nullopt;
    }
  }

  const std::string& identifier() const { return identifier_; }
  const appshell::MockRuntime::Window* overlay() const { return mock->window(kOverlayLabel); }
  std::vector<std::string> scripts() const { return overlay() ? overlay()->evaluated : std::vector<std::string>{}; }

  struct SentCall {
    std::uint32_t ok_id;
    std::uint32_t err_id;
    std::size_t scripts_before;
  };

  // The page calls `command`, and the answer may come later.
  // `page_url` stands for another page shown in the overlay window than the one it loaded.
  SentCall send(const std::string& command, const std::string& payload = "{}",
                const std::optional<std::string>& page_url = std::nullopt) {
    const SentCall sent{next_id_++, next_id_++, evaluated().size()};
    const std::string message = R"({"cmd":")" + command + R"(","callback":)" + std::to_string(sent.ok_id) +
                                R"(,"error":)" + std::to_string(sent.err_id) + R"(,"payload":)" + payload + "}";
    if (page_url) {
      mock->page_message(kOverlayLabel, *page_url, message);
    } else {
      mock->page_message(kOverlayLabel, message);
    }
    return sent;
  }

  // What the page was answered so far: {ok, value as JSON text}.
  std::optional<std::pair<bool, std::string>> answer_to(const SentCall& sent) const {
    const std::vector<std::string>& after = evaluated();
    for (auto i = sent.scripts_before; i < after.size(); ++i) {
      for (auto [id, ok] : {std::pair{sent.ok_id, true}, std::pair{sent.err_id, false}}) {
        const std::string prefix = "window.__APPSHELL_IPC__.runCallback(" + std::to_string(id) + ", ";
        if (after[i].starts_with(prefix))
          return std::pair{ok, after[i].substr(prefix.size(), after[i].size() - prefix.size() - 1)};
      }
    }
    return std::nullopt;
  }

  // The main thread's turn: this thread's messages (the instance window's among them) and
  // the work posted to the loop, from the work thread too.
  void pump() const {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    mock->run_posted();
  }
  // Pumps until `done` or the timeout; returns `done()`.
  bool pump_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (pump(); !done(); pump()) {
      if (std::chrono::steady_clock::now() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
  }

  // The page calls `command`; returns what the page was answered, once it was.
  std::pair<bool, std::string> call(const std::string& command, const std::string& payload = "{}",
                                    const std::optional<std::string>& page_url = std::nullopt) {
    const SentCall sent = send(command, payload, page_url);
    std::optional<std::pair<bool, std::string>> answer = answer_to(sent);
    if (!answer) pump_until([&] { return (answer = answer_to(sent)).has_value(); });
    return answer.value_or(std::pair{false, std::string("<no answer>")});
  }

  // Registers a page listener for `event` as the page does, and returns its handler id.
  std::uint32_t listen(const std::string& event) {
    const std::uint32_t handler = next_id_++;
    auto [ok, value] =
        call("plugin:event|listen", R"({"event":")" + event + R"(","handler":)" + std::to_string(handler) + "}");
    EXPECT_TRUE(ok) << value;
    return handler;
  }

  // Read in place: a long-running test makes many calls, each after thousands of scripts.
  const std::vector<std::string>& evaluated() const {
    static const std::vector<std::string> kNone;
    return overlay() ? overlay()->evaluated : kNone;
  }

  std::optional<appshell::App> app;  // declared before `mock`'s users; owns the mock runtime
  appshell::MockRuntime* mock = nullptr;
  std::optional<int> ended_with;  // the code of a start-up that ended the process
  Recorded recorded;

 private:
  Options options_;
  std::string identifier_;
  // An armed guard or a shown overlay at the hibernate would greet the user again on waking.
  RecordingBodies bodies_{recorded, [this]() -> Recorded::AtHibernate {
                            const ActionGuard* guard = app ? app->state<ActionGuard>() : nullptr;
                            return {guard && guard->spent.load(), overlay() && overlay()->visible};
                          }};
  std::uint32_t next_id_ = 1000;
};

}  // namespace quenloft::testing
