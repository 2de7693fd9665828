#pragma once
// When the tray adds an icon, and how long it keeps trying. Started at log-on, the program
// can come before the notification area: adding fails until the shell is up, which may take
// a while on a slow machine. It is tried again from a timer, so the loop goes on answering
// in between.

#include <chrono>
#include <functional>

namespace appshell::win32 {

struct TrayAddConditions {
  // Refuses an add before the system is asked; null in the program (tests set it).
  std::function<bool()> refuse;
  std::chrono::milliseconds patience{30000};
  std::chrono::milliseconds interval{250};
};

// The process's one set of conditions.
TrayAddConditions& tray_add_conditions();

}  // namespace appshell::win32
