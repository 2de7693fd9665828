/*
 * Wraps the real runtime so that start-up is measured and then cut short. run hands the real
 * runtime an event wrapper instead of the caller's events, and add_tray records the id of each
 * tray the real runtime accepted. When the wrapped ready step succeeds, the wrapper writes the
 * step times, removes each recorded tray through the real runtime and ends the process. Every
 * other event passes straight through.
 */
#include "exit_after_ready_runtime.hpp"

#include "step_times.hpp"

namespace quenloft::bench {

// Forwards everything to the shell's events; after a successful ready step it marks the end
// of start-up, writes the step times out and ends the process.
class ExitAfterReadyRuntime::Events final : public appshell::RuntimeEvents {
 public:
  Events(appshell::RuntimeEvents& inner, ExitAfterReadyRuntime& runtime) : inner_(inner), runtime_(runtime) {}

  appshell::Status on_ready() override {
    // The shell's own ready step runs first, so the set-up it does falls inside the measured time.
    // A failed status is returned untouched, and the process keeps running.
    appshell::Status status = inner_.on_ready();
    if (!status) return status;
    step_times().mark("set-up step done");
    step_times().write();
    for (const std::string& id : runtime_.trays_) runtime_.real_->remove_tray(id);
    runtime_.real_->end_process(0);
    return status;
  }
  void on_loop_ended(int code) override { inner_.on_loop_ended(code); }
  void on_tray_event(std::string_view id, const appshell::TrayIconEvent& e) override { inner_.on_tray_event(id, e); }
  void on_menu_event(const appshell::MenuEvent& e) override { inner_.on_menu_event(e); }
  void on_window_destroyed(std::string_view label) override { inner_.on_window_destroyed(label); }
  void on_page_message(std::string_view label, std::string_view url, std::string_view message) override {
    inner_.on_page_message(label, url, message);
  }
  std::optional<appshell::ServedAsset> on_asset_request(std::string_view path) override {
    return inner_.on_asset_request(path);
  }
  void on_document_replaced(std::string_view label) override { inner_.on_document_replaced(label); }

 private:
  appshell::RuntimeEvents& inner_;
  ExitAfterReadyRuntime& runtime_;
};

appshell::Status ExitAfterReadyRuntime::run(appshell::RuntimeEvents& events) {
  Events wrapped(events, *this);
  return real_->run(wrapped);
}

appshell::Status ExitAfterReadyRuntime::add_tray(const appshell::TraySpec& spec) {
  appshell::Status status = real_->add_tray(spec);
  if (status) trays_.push_back(spec.id);
  return status;
}

}  // namespace quenloft::bench
