#include "single_instance/single_instance.hpp"

#include <windows.h>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "single_instance/handover_text.hpp"
#include "single_instance/instance_mutex.hpp"
#include "single_instance/instance_names.hpp"
#include "single_instance/instance_window.hpp"
#include "single_instance/launch_details.hpp"

namespace quenloft {

namespace {

void hand_over_to(HWND running) {
  const std::string text = build_handover_text(current_directory_text(), launch_arguments());
  COPYDATASTRUCT message{};
  message.dwData = kForwardCopyDataTag;
  message.cbData = static_cast<DWORD>(text.size());
  message.lpData = const_cast<char*>(text.data());
  // The running instance starts its countdown in answer and brings its overlay to the front;
  // only the process that has the foreground (this one, just launched) may hand it on.
  DWORD receiver = 0;
  if (GetWindowThreadProcessId(running, &receiver) != 0) AllowSetForegroundWindow(receiver);
  // Bounded, so that a running instance that hangs (or is stuck in a long clean-up) cannot
  // keep every later launch waiting for ever; a hand-over that times out is a failed one,
  // and this launch ends all the same.
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&message), SMTO_ABORTIFHUNG,
                           kHandOverTimeoutMs, &answer)) {
    appshell::win32::report_ignored(appshell::win32::last_error("handing over to the running instance"));
  }
}

}  // namespace

appshell::Plugin init_single_instance(SecondInstanceCallback callback) {
  appshell::Plugin plugin;
  plugin.name = std::string(kSingleInstancePluginName);
  // The shell runs a set-up once, so it may give the callback away.
  plugin.setup = [callback = std::move(callback)](appshell::App& app) mutable {
    return setup_single_instance(app, std::move(callback));
  };
  plugin.on_event = single_instance_on_event;
  return plugin;
}

appshell::Status setup_single_instance(appshell::App& app, SecondInstanceCallback callback) {
  const InstanceNames names = instance_names(app.context().settings.identifier);
  const std::vector<wchar_t> mutex_name = appshell::win32::to_wide_string(names.mutex);
  HANDLE mutex = CreateMutexW(nullptr, TRUE, mutex_name.data());
  const DWORD error = GetLastError();

  if (error == ERROR_ALREADY_EXISTS) {
    const std::vector<wchar_t> class_name = appshell::win32::to_wide_string(names.window_class);
    const std::vector<wchar_t> title = appshell::win32::to_wide_string(names.window_title);
    if (HWND running = FindWindowW(class_name.data(), title.data())) {
      hand_over_to(running);
      app.cleanup_before_exit();
      app.end_process(0);
    }
    // Standalone. The mutex handle is deliberately neither stored nor closed: nothing here
    // needs it, and the system closes it when the process ends. Until then the name lives on,
    // so while this process runs, later launches find the mutex without a window and run
    // standalone too.
    return {};
  }

  if (appshell::Status s = app.manage<InstanceMutex>(mutex); !s) return s;
  auto data = std::make_unique<InstanceWindowData>(InstanceWindowData{app, std::move(callback)});
  return app.manage<InstanceWindow>(create_instance_window(names, std::move(data)));
}

void single_instance_on_event(const appshell::App& app, const appshell::RunEvent& event) {
  if (event.kind != appshell::RunEvent::Kind::Exit) return;
  if (auto* mutex = app.state<InstanceMutex>()) mutex->release();
  if (auto* window = app.state<InstanceWindow>()) window->destroy();
}

}  // namespace quenloft
