#pragma once
// What a countdown ends in. The text is the name the page knows the action by.

#include <cstdint>
#include <string_view>

namespace quenloft {

enum class CountdownAction : std::uint8_t { Shutdown = 0, Restart = 1 };

constexpr std::string_view countdown_action_text(CountdownAction action) {
  return action == CountdownAction::Shutdown ? "shutdown" : "restart";
}

}  // namespace quenloft
