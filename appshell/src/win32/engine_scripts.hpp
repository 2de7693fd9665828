#pragma once
// Scripts of the engines themselves, compiled in from appshell/js/.

#include <string_view>

namespace appshell::win32::engine_scripts {

// window.__APPSHELL_IPC__.postMessage on the system web view's message channel.
std::string_view webview2_transport();
// Hands the page an Esc that its window took (the page did not hold the keyboard).
std::string_view escape_key();

}  // namespace appshell::win32::engine_scripts
