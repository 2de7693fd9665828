// How a page's message becomes a command call: parsed, checked against the access list,
// routed to a plugin or to the program's command handler, and answered in that page.

#include "appshell/invoke.hpp"
#include "core/app_inner.hpp"
#include "core/page_messages.hpp"

namespace appshell {

std::string missing_state_error(std::string_view key, std::string_view command) {
  return "state not managed for field `" + std::string(key) + "` on command `" + std::string(command) +
         "`; the state must be registered with manage() before the command can be called";
}

std::string command_not_found(std::string_view command) { return "Command " + std::string(command) + " not found"; }

namespace detail {
namespace {

// The shell's internal command for fetching a response channel's data: always let through.
constexpr std::string_view kChannelFetchCommand = "plugin:__shell|fetch_channel_data";
constexpr std::string_view kPluginPrefix = "plugin:";

bool is_local_page(std::string_view page_url, std::string_view app_origin) {
  return page_url.size() > app_origin.size() && page_url.starts_with(app_origin) && page_url[app_origin.size()] == '/';
}

}  // namespace

void AppInner::page_message(std::string_view window_label, std::string_view page_url, std::string_view message) {
  auto call = parse_page_call(message);
  if (!call || !windows.contains(window_label)) return;

  const std::string label(window_label);
  std::weak_ptr<AppInner> weak = weak_from_this();
  // A new document in the window numbers its callbacks afresh: an answer to the old one
  // would run one of the new document's.
  const std::uint64_t document = windows.find(window_label)->second.document;
  InvokeResolver resolver(
      [weak, label, document, ok_id = call->callback, err_id = call->error](bool ok, const Json& value) {
        auto self = weak.lock();
        if (!self) return;
        auto it = self->windows.find(label);
        if (it == self->windows.end() || it->second.document != document) return;
        // A page that cannot take its answer is past hearing anything else either.
        (void)it->second.native->eval(callback_script(ok ? ok_id : err_id, value));
      });
  Invoke invoke{WebviewWindow(shared_from_this(), label), call->cmd, std::move(call->payload), resolver, {}};
  const std::string cmd = invoke.command;

  if (cmd == kChannelFetchCommand) {
    resolver.reject("no response channel is open");  // this shell never opens one
    return;
  }

  const AccessList& acl = context->access_list;
  const AccessList::Caller caller{label, label, page_url, is_local_page(page_url, runtime->app_origin())};
  if (acl.is_checked(cmd, caller)) {
    auto grants = acl.decide(cmd, caller);
    if (!grants) {
      resolver.reject(not_allowed_by_acl(cmd));
      return;
    }
    invoke.acl = std::move(*grants);
  }

  if (cmd.starts_with(kPluginPrefix)) {
    const std::string_view key = std::string_view(cmd).substr(kPluginPrefix.size());
    const auto bar = key.find('|');
    const std::string_view plugin_name = key.substr(0, bar);
    for (Plugin& plugin : plugins) {
      if (bar == std::string_view::npos || plugin.name != plugin_name || !plugin.on_command) continue;
      const Scope scope = acl.scope_for(plugin_name, invoke.acl);
      Invoke plugin_call = invoke;
      plugin_call.command = std::string(key.substr(bar + 1));
      if (plugin.on_command(plugin_call, scope)) return;
      break;
    }
    resolver.reject(command_not_found(cmd));
    return;
  }

  if (!command_handler || !command_handler(std::move(invoke))) resolver.reject(command_not_found(cmd));
}

}  // namespace detail
}  // namespace appshell
