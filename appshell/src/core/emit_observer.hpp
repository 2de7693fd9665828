#pragma once
// Every event that goes out to all pages, also one that no page listens for: what a runtime
// of the tests watches, since only pages that listen see an event. Private to the shell.

#include <functional>
#include <string_view>

#include "appshell/runtime.hpp"

namespace appshell::detail {

using EmitObserver = std::function<void(std::string_view event, std::string_view payload_json)>;

// `shell` is what the runtime's run() was given; false when it is no application of the
// shell's, which then tells nothing.
bool observe_emits(RuntimeEvents& shell, EmitObserver observer);

}  // namespace appshell::detail
