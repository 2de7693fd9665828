#pragma once
// The host side of the page message format (see appshell/ipc-format.md).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "appshell/json.hpp"

namespace appshell::detail {

// Larger messages are dropped unread: no page of ours sends anything near it.
inline constexpr std::size_t kMaxPageMessageBytes = std::size_t{16} * 1024 * 1024;
// Deeper messages are dropped while they are read: copying, comparing and writing a JSON
// value recurse once per level, so a page could otherwise overflow the host's stack. The
// message's own object counts as the first level.
inline constexpr int kMaxPageMessageDepth = 128;

struct PageCall {
  std::string cmd;
  std::uint32_t callback = 0;
  std::uint32_t error = 0;
  Json payload;
};

// nullopt: the message is malformed and is dropped unanswered.
std::optional<PageCall> parse_page_call(std::string_view message);

// The script that answers a call, or delivers an event, in the page.
std::string callback_script(std::uint32_t id, const Json& value);
std::string event_script(std::uint32_t handler, std::string_view event, std::uint64_t listener, const Json& payload);

bool is_valid_event_name(std::string_view name);

}  // namespace appshell::detail
