#include "core/page_messages.hpp"

#include <algorithm>
#include <limits>

namespace appshell::detail {
namespace {

std::optional<std::uint32_t> callback_id(const Json& object, const char* field) {
  auto it = object.find(field);
  if (it == object.end() || !it->is_number_unsigned()) return std::nullopt;
  const auto value = it->get<std::uint64_t>();
  if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string to_json_text(const Json& value) {
  // Invalid UTF-8 in a text must not stop an answer (nor throw): it becomes U+FFFD.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::optional<PageCall> parse_page_call(std::string_view message) {
  if (message.size() > kMaxPageMessageBytes) return std::nullopt;
  // The reader takes a NUL byte for the end of the text and would ignore whatever follows;
  // a JSON text has no raw NUL anywhere, so such a message is not one.
  if (message.find('\0') != std::string_view::npos) return std::nullopt;
  bool too_deep = false;
  // Once a level too deep opens, everything after it is discarded unbuilt: the parser
  // itself keeps no recursion, so the text is only scanned to its end.
  const Json::parser_callback_t depth_guard = [&too_deep](int depth, Json::parse_event_t event, Json&) {
    const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
    if (opens && depth >= kMaxPageMessageDepth) too_deep = true;
    return !too_deep;
  };
  Json object = Json::parse(message, depth_guard, /*allow_exceptions=*/false);
  if (too_deep || object.is_discarded() || !object.is_object()) return std::nullopt;
  auto cmd = object.find("cmd");
  if (cmd == object.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty()) return std::nullopt;
  auto callback = callback_id(object, "callback");
  auto error = callback_id(object, "error");
  if (!callback || !error || *callback == *error) return std::nullopt;
  PageCall call{cmd->get<std::string>(), *callback, *error, Json::object()};
  if (auto payload = object.find("payload"); payload != object.end()) call.payload = std::move(*payload);
  return call;
}

std::string callback_script(std::uint32_t id, const Json& value) {
  return "window.__APPSHELL_IPC__.runCallback(" + std::to_string(id) + ", " + to_json_text(value) + ")";
}

std::string event_script(std::uint32_t handler, std::string_view event, std::uint64_t listener, const Json& payload) {
  Json delivery = {{"event", std::string(event)}, {"id", listener}, {"payload", payload}};
  return callback_script(handler, delivery);
}

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  return std::ranges::all_of(name, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

}  // namespace appshell::detail
