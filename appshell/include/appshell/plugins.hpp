#pragma once
// Plugins the shell offers to programs.

#include "appshell/plugin.hpp"

namespace appshell {

struct OpenerOptions {
  // Injects the link-click script: links that would open a new window open in the browser.
  bool link_click_script = false;
};

// "opener": opens URLs from the page in the default browser, within its URL scope.
Plugin opener_plugin(OpenerOptions options);

}  // namespace appshell
