#include "single_instance/single_instance.hpp"

#include "overlay/countdown.hpp"

namespace quenloft {

appshell::Plugin init_single_instance(SecondInstanceCallback callback) {
  appshell::Plugin plugin{std::string(kSingleInstancePluginName), {}, {}, {}, {}};
  // The hand-over itself (mutex, instance window) is not wired in yet: every launch runs as
  // a first instance, and the callback is kept for it.
  plugin.setup = [callback = std::move(callback)](appshell::App&) mutable {
    (void)callback;
    return appshell::Status{};
  };
  return plugin;
}

void on_second_instance(const appshell::App& app, std::vector<std::string>, std::string) {
  start_countdown(app, CountdownAction::Shutdown);
}

}  // namespace quenloft
