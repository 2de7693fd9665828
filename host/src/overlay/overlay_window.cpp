/*
 * Creates the one overlay window, sized in logical units to cover a single monitor, and finds it
 * again by its label. Creation uses the primary monitor, or else the first one listed. It does
 * nothing when the window already exists or when no monitor is found.
 */
#include "overlay/overlay_window.hpp"

#include <optional>
#include <string>

#include "appshell/win32/ignored_failure.hpp"

namespace quenloft {
namespace {

std::optional<appshell::Monitor> choose_monitor(const appshell::App& app) {
  // primary_monitor may fail, or may succeed with no monitor; both cases fall through to the list.
  if (auto primary = app.primary_monitor(); primary && primary.value()) return *primary.value();
  auto all = app.available_monitors();
  if (!all || all->empty()) return std::nullopt;
  return all->front();
}

}  // namespace

void create_overlay_window(const appshell::App& app) {
  // Repeated calls leave the existing window as it is.
  if (app.get_webview_window(kOverlayLabel)) return;
  auto monitor = choose_monitor(app);
  if (!monitor) return;

  // Logical units, unrounded: the shell multiplies them back by the same scale factor, so
  // the window covers the monitor exactly.
  const double scale = monitor->scale_factor;
  // Example: a monitor at physical x 1920 with scale 1.5 starts at logical x 1280.
  const double x = static_cast<double>(monitor->position.x) / scale;
  const double y = static_cast<double>(monitor->position.y) / scale;
  const double width = static_cast<double>(monitor->size.width) / scale;
  const double height = static_cast<double>(monitor->size.height) / scale;

  auto built = appshell::WebviewWindowBuilder(app, std::string(kOverlayLabel), std::string(kOverlayPage))
                   .title("Shutdown")
                   .position(x, y)
                   .inner_size(width, height)
                   .visible(false)
                   .transparent(true)
                   .decorations(false)
                   .shadow(false)
                   .resizable(false)
                   .always_on_top(true)
                   .skip_taskbar(true)
                   .focused(false)
                   .build();
  appshell::win32::report_ignored(built, "building the overlay window");
}

// Empty when the shell holds no window with this label.
std::vector<appshell::WebviewWindow> overlay_windows(const appshell::App& app) {
  std::vector<appshell::WebviewWindow> list;
  if (auto window = app.get_webview_window(kOverlayLabel)) list.push_back(std::move(*window));
  return list;
}

}  // namespace quenloft
