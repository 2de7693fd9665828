#pragma once
// A child process that runs the whole program on the Win32 runtime, under an identifier of its
// own, and says each notice it would show: its title, and its text on one line.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "appshell/app.hpp"
#include "appshell/win32.hpp"
#include "config/app_context.hpp"
#include "lib/run_app.hpp"
#include "logging_runtime.hpp"
#include "support/test_identifier.hpp"

namespace program_child {

// `told` runs after each notice has been said, with the application once it is built (the
// notice comes in the set-up step, on the main thread); it returns only if the run does.
inline void run_saying_notices(appshell::win32::RuntimeOptions options,
                               const std::function<void(const appshell::App&)>& told) {
  std::optional<appshell::App> app;
  options.missing_runtime_dialog = [&app, told](const appshell::win32::MissingRuntimeNotice& n) {
    std::string text = n.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    win32_test::say("dialog title: " + n.title);
    win32_test::say("dialog text: " + text);
    if (app) told(*app);
  };
  quenloft::Startup startup = quenloft::Startup::real();
  startup.make_runtime = [options] { return appshell::win32::make_runtime(options); };
  startup.build_description = [](appshell::AssetTable assets) {
    auto context = quenloft::build_app_context(assets);
    if (context) context->settings.identifier = quenloft::testing::fresh_test_identifier();
    return context;
  };
  startup.keep_app = &app;
  auto failure = quenloft::run_app(startup);
  win32_test::say(std::string("run returned: ") + (failure ? failure->report : "nothing"));
}

}  // namespace program_child
