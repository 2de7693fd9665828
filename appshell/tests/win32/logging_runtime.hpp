#pragma once
// The real runtime (on the engine that draws nothing) with a line on standard output for the clean-up's removal of tray
// icons, which a parent test process checks. (The runtime ends the process through its own end_process; this one's only
// serves callers of the interface.)

#include <cstdio>
#include <memory>
#include <string>

#include "appshell/runtime.hpp"
#include "appshell/win32.hpp"

namespace win32_test {

inline void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class LoggingRuntime final : public appshell::Runtime {
 public:
  LoggingRuntime()
      : real_(appshell::win32::make_runtime({.engine = appshell::win32::WebviewEngineKind::draws_nothing})) {}
  appshell::Status run(appshell::RuntimeEvents& events) override { return real_->run(events); }
  void post(std::function<void()> task) override { real_->post(std::move(task)); }
  void request_exit(int code) override { real_->request_exit(code); }
  void end_process(int code) override {
    say("end_process " + std::to_string(code));
    real_->end_process(code);
  }
  appshell::Result<std::optional<appshell::Monitor>> primary_monitor() override { return real_->primary_monitor(); }
  appshell::Result<std::vector<appshell::Monitor>> available_monitors() override { return real_->available_monitors(); }
  appshell::Result<std::unique_ptr<appshell::NativeWindow>> create_window(const appshell::WindowSpec& spec) override {
    return real_->create_window(spec);
  }
  appshell::Status add_tray(const appshell::TraySpec& spec) override { return real_->add_tray(spec); }
  void remove_tray(std::string_view id) override {
    say("remove_tray " + std::string(id));
    real_->remove_tray(id);
  }
  appshell::Status open_url(std::string_view url) override { return real_->open_url(url); }
  std::string app_origin() const override { return real_->app_origin(); }

 private:
  std::unique_ptr<appshell::Runtime> real_;
};

}  // namespace win32_test
