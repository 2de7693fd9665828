#pragma once
// The shell's scripts for pages, compiled in from appshell/js/.

#include <string_view>

namespace appshell::page_scripts {

std::string_view page_interface();  // the global object pages talk to the host through
std::string_view autostart();       // the `autostart` namespace
std::string_view opener();          // the `opener` namespace
std::string_view link_click();      // the link opener's click handling

}  // namespace appshell::page_scripts
