#include "lib/on_second_instance.hpp"

#include "overlay/countdown.hpp"

namespace quenloft {

// A later launch acts like a left click on the tray icon; what it forwarded is not needed.
void on_second_instance(const appshell::App& app, const std::vector<std::string>&, const std::string&) {
  start_countdown(app, CountdownAction::Shutdown);
}

}  // namespace quenloft
