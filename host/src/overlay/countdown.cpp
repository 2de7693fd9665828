#include "overlay/countdown.hpp"

#include <string>

#include "appshell/win32/ignored_failure.hpp"

#include "overlay/overlay_window.hpp"

namespace quenloft {

appshell::EmitArgs serialize_countdown_action(std::string_view event, CountdownAction action) {
  const char* payload = action == CountdownAction::Restart ? "\"restart\"" : "\"shutdown\"";
  return appshell::EmitArgs{std::string(event), payload};
}

// Every shell error below is gone on after on purpose: a window that cannot be shown still
// gets the script, a failed script still leaves the focus and the event to run.
void start_countdown(const appshell::App& app, CountdownAction action) {
  if (auto* guard = app.state<ActionGuard>()) guard->rearm();
  std::string script = "startCountdown('";
  script += countdown_action_text(action);
  script += "')";
  const auto windows = overlay_windows(app);
  for (const auto& window : windows) {
    appshell::win32::report_ignored(window.show(), "showing the overlay");
    appshell::win32::report_ignored(window.eval(script), "starting the overlay's countdown");
  }
  if (!windows.empty()) appshell::win32::report_ignored(windows.front().set_focus(), "focusing the overlay");
  appshell::win32::report_ignored(app.emit(serialize_countdown_action(kStartCountdownEvent, action)),
                                  "announcing the countdown");
}

void cancel_countdown(const appshell::App& app, std::atomic<bool>& spent) {
  spent.exchange(true);
  for (const auto& window : overlay_windows(app)) appshell::win32::report_ignored(window.hide(), "hiding the overlay");
  appshell::win32::report_ignored(app.emit(kCancelCountdownEvent, nullptr), "announcing the cancel");
}

void cancel_shutdown(const appshell::App& app, ActionGuard& guard) { cancel_countdown(app, guard.spent); }

}  // namespace quenloft
