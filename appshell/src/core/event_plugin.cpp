/*
 * Serves the page commands listen, unlisten, emit and emit_to by reading a call's JSON payload and
 * using the listener list of the app behind the calling web view. listen records which window and
 * page callback take an event and answers with a new listener id. unlisten drops a listener. emit
 * and emit_to pass the payload to deliver_event, either to all listeners or to those of one window
 * label.
 */
#include "core/event_plugin.hpp"

#include <limits>

#include "core/app_inner.hpp"
#include "core/page_messages.hpp"

namespace appshell {
namespace {

// The pointer refers into payload and is valid only while payload lives; it is null for a
// non-object, a missing key or a non-string value.
const std::string* text_field(const Json& payload, const char* key) {
  if (!payload.is_object()) return nullptr;
  auto it = payload.find(key);
  return it != payload.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

std::optional<std::uint64_t> number_field(const Json& payload, const char* key) {
  if (!payload.is_object()) return std::nullopt;
  auto it = payload.find(key);
  // Negative integers and floating-point numbers are not unsigned, so they give nullopt.
  if (it == payload.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

}  // namespace

namespace detail {

struct EventCommands {
  static bool run(Invoke& call) {
    // An unknown command is "not found", whatever its payload holds.
    const std::string& command = call.command;
    // false tells the caller that this is not one of these commands.
    if (command != "listen" && command != "unlisten" && command != "emit" && command != "emit_to") return false;
    AppInner& inner = *call.webview.inner_;
    const Json& p = call.payload;
    const std::string* event = text_field(p, "event");
    // Every command needs a valid event name, and it is checked before any command-specific field.
    if (!event || !is_valid_event_name(*event)) {
      call.resolver.reject("invalid or missing event name");
      return true;
    }
    if (call.command == "listen") {
      auto handler = number_field(p, "handler");
      // The handler is the page's callback id and must fit 32 bits: 4294967296 is rejected.
      if (!handler || *handler > std::numeric_limits<std::uint32_t>::max()) {
        call.resolver.reject("invalid or missing handler");
        return true;
      }
      // Ids start at 1 and only increase, so an id is never reused.
      const std::uint64_t id = inner.next_listener_id++;
      inner.listeners.push_back({id, *event, call.webview.label(), static_cast<std::uint32_t>(*handler)});
      call.resolver.resolve(id);
      return true;
    }
    if (call.command == "unlisten") {
      auto id = number_field(p, "eventId");
      // Only a listener matching id, event and the calling window is removed; a missing id removes
      // nothing but still resolves.
      std::erase_if(inner.listeners, [&](const AppInner::Listener& l) {
        return id && l.id == *id && l.event == *event && l.window_label == call.webview.label();
      });
      call.resolver.resolve(nullptr);
      return true;
    }
    // A missing payload is sent as JSON null.
    const Json payload = p.contains("payload") ? p.at("payload") : Json();
    if (call.command == "emit") {
      (void)inner.deliver_event(*event, payload, std::nullopt);  // its one failure, the name, was checked
      call.resolver.resolve(nullptr);
      return true;
    }
    if (call.command == "emit_to") {
      // The target may be a label string or an object with a string label.
      const Json* target = p.contains("target") ? &p.at("target") : nullptr;
      std::string label;
      if (target && target->is_string())
        label = target->get<std::string>();
      else if (target && target->is_object() && target->contains("label") && target->at("label").is_string())
        label = target->at("label").get<std::string>();
      else {
        call.resolver.reject("invalid or missing target");
        return true;
      }
      (void)inner.deliver_event(*event, payload, label);  // its one failure, the name, was checked
      call.resolver.resolve(nullptr);
      return true;
    }
    return false;
  }
};

}  // namespace detail

Plugin event_plugin() {
  Plugin plugin{"event", {}, {}, {}, {}};
  plugin.on_command = [](Invoke& call, const Scope&) { return detail::EventCommands::run(call); };
  return plugin;
}

}  // namespace appshell
