/*
 * Assembles the application from the parts a Startup supplies and then runs it. The plugins, the
 * managed state and the command handler are added to the builder. The description is built on its
 * own thread, and then the application is built and its loop run. Every failure on the way becomes
 * a FatalStartup whose report names the step; a loop that ends without error yields nothing.
 */
#include "lib/run_app.hpp"

#include "appshell/plugins.hpp"
#include "appshell/startup_steps.hpp"
#include "appshell/win32.hpp"
#include "config/app_context.hpp"
#include "config/asset_table.hpp"
#include "lib/description_thread.hpp"
#include "lib/dispatch_command.hpp"
#include "lib/job_thread.hpp"
#include "lib/on_second_instance.hpp"
#include "lib/setup_app.hpp"
#include "overlay/action_guard.hpp"
#include "single_instance/single_instance.hpp"

namespace quenloft {

// The parts used in production: the real runtime, the real description thread and builder, the
// embedded asset table and the system's command bodies.
Startup Startup::real() {
  return Startup{
      [] { return appshell::win32::make_runtime(); },
      run_on_description_thread,
      build_app_context,
      embedded_asset_table,
      &system_command_bodies(),
  };
}

std::optional<FatalStartup> run_app(const Startup& startup) {
  appshell::Builder builder(startup.make_runtime());

  // The single-instance plugin first, so that its set-up runs before the opener's.
  if (appshell::Status s = builder.plugin(init_single_instance(on_second_instance)); !s) {
    return FatalStartup{"failed to add the single-instance plugin: " + s.error().description};
  }
  if (appshell::Status s = builder.plugin(appshell::opener_plugin({.link_click_script = true})); !s) {
    return FatalStartup{"failed to add the opener plugin: " + s.error().description};
  }
  if (appshell::Status s = builder.manage<ActionGuard>(); !s) {
    return FatalStartup{"failed to register the action guard: " + s.error().description};
  }
  if (appshell::Status s = builder.manage<JobThread>(); !s) {
    return FatalStartup{"failed to register the work thread: " + s.error().description};
  }
  // The lambda captures only the pointer, so the bodies it points to must outlive the application;
  // every command the page sends goes through dispatch_command_with.
  builder.invoke_handler([bodies = startup.command_bodies](appshell::Invoke call) {
    return dispatch_command_with(std::move(call), *bodies);
  });
  builder.setup(setup_app);
  appshell::startup_step_done("plugins added");

  std::optional<appshell::AppContext> context;
  appshell::AssetTable assets = startup.asset_table();
  // The job runs on the other thread, but this call waits for it. So `context` and `assets`,
  // captured by reference, stay alive while the job runs, and `context` can be read right after
  // the call returns.
  if (appshell::Status s = startup.run_description_thread([&] {
        appshell::startup_step_done("description thread started");
        context = startup.build_description(assets);
      });
      !s) {
    return FatalStartup{"unable to create thread with 8MiB stack: " + s.error().description};
  }
  // The thread ran, but the builder gave no description.
  if (!context) return FatalStartup{"failed to create the generated application description"};
  appshell::startup_step_done("description built");

  // The builder is consumed here and not touched again.
  auto app = std::move(builder).build(std::move(*context));
  if (!app) return FatalStartup{"error while running the application: " + app.error().description};
  appshell::startup_step_done("application built");

  if (startup.keep_app) *startup.keep_app = app.value();
  // The work thread goes with the loop: nothing more is queued, and a clean-up in progress
  // is not waited for (the end of the process stops it).
  const auto on_run_event = [](const appshell::App& running, const appshell::RunEvent& event) {
    // Every event but the exit is ignored. The null check covers an application that has no
    // JobThread state.
    if (event.kind != appshell::RunEvent::Kind::Exit) return;
    if (auto* jobs = running.state<JobThread>()) jobs->stop();
  };
  // A loop error becomes the report as it stands, with no prefix.
  if (appshell::Status s = app->run(on_run_event); !s) return FatalStartup{s.error().description};
  return std::nullopt;
}

}  // namespace quenloft
