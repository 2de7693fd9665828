/*
 * Collects plugins, managed state, a command handler and a setup step into a fresh AppInner; build
 * then turns that into an App. build puts the core plugins first, appends the program's, and runs
 * each program plugin's setup in order, stopping at the first one that fails.
 */
#include "appshell/app.hpp"
#include "core/app_inner.hpp"
#include "core/core_plugins.hpp"

namespace appshell {

// Core plugin names, the empty name and any name starting with "__" are reserved.
bool is_reserved_plugin_name(std::string_view name) {
  for (std::string_view reserved : core_plugin_names()) {
    if (name == reserved) return true;
  }
  return name.empty() || name.starts_with("__");
}

Builder::Builder(std::unique_ptr<Runtime> runtime) : inner_(std::make_shared<detail::AppInner>()) {
  inner_->runtime = std::move(runtime);
  // The post channel points at the runtime from the start, so a main-thread poster works even
  // before run.
  inner_->post_channel->runtime = inner_->runtime.get();
}
Builder::~Builder() = default;
Builder::Builder(Builder&&) noexcept = default;
Builder& Builder::operator=(Builder&&) noexcept = default;

Status Builder::plugin(Plugin plugin) {
  if (is_reserved_plugin_name(plugin.name))
    return make_error(ErrorKind::InvalidInput, "plugin name is reserved: " + plugin.name);
  for (const Plugin& p : inner_->plugins) {
    if (p.name == plugin.name) return make_error(ErrorKind::AlreadyExists, "plugin registered twice: " + plugin.name);
  }
  inner_->plugins.push_back(std::move(plugin));
  return {};
}

// Going through an App applies the same duplicate rule as App::manage_erased.
Status Builder::manage_erased(std::type_index type, std::shared_ptr<void> value) {
  return App(inner_).manage_erased(type, std::move(value));
}

void Builder::invoke_handler(CommandHandler handler) { inner_->command_handler = std::move(handler); }
void Builder::setup(SetupStep step) { inner_->setup_step = std::move(step); }

// Only callable on an rvalue: inner_ moves out, and the builder is left empty.
Result<App> Builder::build(AppContext context) && {
  auto inner = std::move(inner_);
  inner->context.emplace(std::move(context));
  // The shell's own command sets come first, so a plugin's set-up can rely on them.
  auto user_plugins = std::move(inner->plugins);
  inner->plugins = core_plugins();
  App app = inner->handle();
  // A plugin is appended before its setup runs, so the setup sees it and the earlier plugins
  // registered; on failure the error is returned and later plugins are never added.
  for (Plugin& plugin : user_plugins) {
    inner->plugins.push_back(std::move(plugin));
    Plugin& added = inner->plugins.back();
    if (added.setup) {
      auto setup = std::move(added.setup);  // a plugin's set-up runs once
      if (Status s = setup(app); !s) {
        Error error = std::move(s).error();  // its kind and system code go on
        error.description = "plugin " + added.name + " failed to set up: " + error.description;
        return error;
      }
    }
  }
  return app;
}

}  // namespace appshell
