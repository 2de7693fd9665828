#pragma once
// The real runtime, except that the process ends right after the shell's ready step (and
// with it the program's set-up step) has returned: what start-up costs, without the loop.
// Its tray icons are removed after the time is taken and before the end (see
// bare_tray_main.cpp for why).

#include <memory>
#include <string>
#include <vector>

#include "appshell/runtime.hpp"

namespace quenloft::bench {

class ExitAfterReadyRuntime final : public appshell::Runtime {
 public:
  explicit ExitAfterReadyRuntime(std::unique_ptr<appshell::Runtime> real) : real_(std::move(real)) {}

  appshell::Status run(appshell::RuntimeEvents& events) override;
  void post(std::function<void()> task) override { real_->post(std::move(task)); }
  void request_exit(int code) override { real_->request_exit(code); }
  void end_process(int code) override { real_->end_process(code); }
  appshell::Result<std::optional<appshell::Monitor>> primary_monitor() override { return real_->primary_monitor(); }
  appshell::Result<std::vector<appshell::Monitor>> available_monitors() override { return real_->available_monitors(); }
  appshell::Result<std::unique_ptr<appshell::NativeWindow>> create_window(const appshell::WindowSpec& spec) override {
    return real_->create_window(spec);
  }
  appshell::Status add_tray(const appshell::TraySpec& spec) override;
  void remove_tray(std::string_view id) override { real_->remove_tray(id); }
  appshell::Status open_url(std::string_view url) override { return real_->open_url(url); }
  std::string app_origin() const override { return real_->app_origin(); }

 private:
  class Events;
  std::unique_ptr<appshell::Runtime> real_;
  std::vector<std::string> trays_;
};

}  // namespace quenloft::bench
