#include "overlay/countdown.hpp"

#include <string>

#include "overlay/overlay_window.hpp"

namespace quenloft {

appshell::EmitArgs serialize_countdown_action(std::string_view event, CountdownAction action) {
  const char* payload = action == CountdownAction::Restart ? "\"restart\"" : "\"shutdown\"";
  return appshell::EmitArgs{std::string(event), payload};
}

// Every shell error below is dropped on purpose: a window that cannot be shown still gets
// the script, a failed script still leaves the focus and the event to run.
void start_countdown(const appshell::App& app, CountdownAction action) {
  if (auto* guard = app.state<ActionGuard>()) guard->rearm();
  std::string script = "startCountdown('";
  script += countdown_action_text(action);
  script += "')";
  const auto windows = overlay_windows(app);
  for (const auto& window : windows) {
    (void)window.show();
    (void)window.eval(script);
  }
  if (!windows.empty()) (void)windows.front().set_focus();
  (void)app.emit(serialize_countdown_action(kStartCountdownEvent, action));
}

void cancel_countdown(const appshell::App& app, std::atomic<bool>& spent) {
  spent.exchange(true);
  for (const auto& window : overlay_windows(app)) (void)window.hide();
  (void)app.emit(kCancelCountdownEvent, nullptr);
}

void cancel_shutdown(const appshell::App& app, ActionGuard& guard) { cancel_countdown(app, guard.spent); }

}  // namespace quenloft
