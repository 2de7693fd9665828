#include "lib/dispatch_command.hpp"

#include <string_view>

#include "cleanup/cleanup.hpp"
#include "lib/job_thread.hpp"
#include "overlay/confirm_hibernate.hpp"
#include "overlay/countdown.hpp"
#include "overlay/power_actions.hpp"
#include "window_closer/window_closer.hpp"

namespace quenloft {
namespace {

enum class Command {
  FreeUpSpace,
  TriggerOverlay,
  CancelShutdown,
  ConfirmRestart,
  ConfirmShutdown,
  ConfirmHibernate,
  CloseAllOpenWindows
};

// The length first, then byte-for-byte candidates of that length, in a fixed order.
std::optional<Command> match(std::string_view name) {
  switch (name.size()) {
    case 13:
      if (name == "free_up_space") return Command::FreeUpSpace;
      break;
    case 15:
      if (name == "trigger_overlay") return Command::TriggerOverlay;
      if (name == "cancel_shutdown") return Command::CancelShutdown;
      if (name == "confirm_restart") return Command::ConfirmRestart;
      break;
    case 16:
      if (name == "confirm_shutdown") return Command::ConfirmShutdown;
      break;
    case 17:
      if (name == "confirm_hibernate") return Command::ConfirmHibernate;
      break;
    case 22:
      if (name == "close_all_open_windows") return Command::CloseAllOpenWindows;
      break;
    default:
      break;
  }
  return std::nullopt;
}

void answer(const appshell::Invoke& call, const CommandResult& result) {
  if (result) {
    call.resolver.resolve(nullptr);
  } else {
    call.resolver.reject(result.error().text);
  }
}

// The clean-up takes as long as the folders take, and the elevated launch waits out its
// consent prompt: on the work thread, so that the loop goes on answering clicks, Esc and
// hand-overs meanwhile. The page's call is answered from the main thread when it is done.
void free_up_space_off_the_loop(const appshell::Invoke& call, const CommandBodies& bodies) {
  const appshell::App app = call.webview.app();
  if (auto* jobs = app.state<JobThread>()) {
    const bool queued = jobs->run([&bodies, post = app.main_thread_poster(), resolver = call.resolver] {
      bodies.free_up_space();
      post([resolver] { resolver.resolve(nullptr); });
    });
    if (queued) return;
  }
  // No thread to be had: done here, as long as it takes, rather than not at all.
  bodies.free_up_space();
  answer(call, {});
}

CommandResult claim_and_act(ActionGuard& guard, CountdownAction action, const CommandBodies& bodies) {
  if (!guard.claim()) return {};
  return bodies.run_power_action(action);
}

}  // namespace

CommandResult SystemCommandBodies::run_power_action(CountdownAction action) const {
  return quenloft::run_power_action(action);
}
CommandResult SystemCommandBodies::start_hibernate() const { return quenloft::start_hibernate(); }
void SystemCommandBodies::close_all_open_windows(std::optional<std::uint32_t> browser_process) const {
  quenloft::close_all_open_windows(browser_process);
}
void SystemCommandBodies::free_up_space() const { quenloft::free_up_space(); }

const CommandBodies& system_command_bodies() {
  static const SystemCommandBodies bodies;
  return bodies;
}

bool dispatch_command(appshell::Invoke call) { return dispatch_command_with(std::move(call), system_command_bodies()); }

bool dispatch_command_with(appshell::Invoke call, const CommandBodies& bodies) {
  const auto command = match(call.command);
  if (!command) return false;

  // The payload is never read: the arguments come from the application itself.
  const auto guard = [&]() -> ActionGuard* {
    auto* g = call.webview.app().state<ActionGuard>();
    if (!g) call.resolver.reject(appshell::missing_state_error("guard", call.command));
    return g;
  };

  switch (*command) {
    case Command::FreeUpSpace:
      free_up_space_off_the_loop(call, bodies);
      break;
    case Command::TriggerOverlay:
      start_countdown(call.webview.app(), CountdownAction::Shutdown);
      answer(call, {});
      break;
    case Command::CancelShutdown: {
      appshell::App app = call.webview.app();
      if (ActionGuard* g = guard()) {
        cancel_shutdown(app, *g);
        answer(call, {});
      }
      break;
    }
    case Command::ConfirmRestart:
      if (ActionGuard* g = guard()) answer(call, claim_and_act(*g, CountdownAction::Restart, bodies));
      break;
    case Command::ConfirmShutdown:
      if (ActionGuard* g = guard()) answer(call, claim_and_act(*g, CountdownAction::Shutdown, bodies));
      break;
    case Command::ConfirmHibernate: {
      appshell::App app = call.webview.app();
      if (ActionGuard* g = guard())
        answer(call, confirm_hibernate_with(app, *g, [&bodies] { return bodies.start_hibernate(); }));
      break;
    }
    case Command::CloseAllOpenWindows:
      bodies.close_all_open_windows(call.webview.browser_process_id());
      answer(call, {});
      break;
  }
  return true;
}

}  // namespace quenloft
