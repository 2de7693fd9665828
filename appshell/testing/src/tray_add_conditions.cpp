/*
 * Overwrites the conditions held by tray_add_conditions(), which the win32 tray code consults, so
 * a test can make tray adds fail and retry.
 */
#include "appshell/testing/tray_add_conditions.hpp"

#include "win32/tray_add_conditions.hpp"

namespace appshell::win32::testing {

void set_tray_add_conditions(std::function<bool()> refuse, std::chrono::milliseconds patience,
                             std::chrono::milliseconds interval) {
  tray_add_conditions() = TrayAddConditions{std::move(refuse), patience, interval};
}

}  // namespace appshell::win32::testing
