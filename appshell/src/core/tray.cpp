/*
 * Builds tray icons. The builder collects a spec and two handlers. build checks that the id is
 * unused, that the image's byte count fits its size and that each menu item has an id. Only then
 * does it ask the runtime to add the tray, and only on success does it record the tray's event
 * handler and the menu handler in the app. A TrayIcon is a handle that holds the app and the id.
 */
#include "appshell/tray.hpp"

#include "appshell/app.hpp"
#include "core/app_inner.hpp"

namespace appshell {

namespace {
constexpr const char* kDefaultTrayId = "main";
}

App TrayIcon::app() const { return inner_->handle(); }

TrayIconBuilder::TrayIconBuilder() : TrayIconBuilder(kDefaultTrayId) {}
TrayIconBuilder::TrayIconBuilder(std::string id) { spec_.id = std::move(id); }

TrayIconBuilder& TrayIconBuilder::icon(Image image) {
  spec_.icon = std::move(image);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::menu(Menu menu) {
  spec_.menu = std::move(menu);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::show_menu_on_left_click(bool show) {
  spec_.show_menu_on_left_click = show;
  return *this;
}
TrayIconBuilder& TrayIconBuilder::tooltip(std::string text) {
  spec_.tooltip = std::move(text);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_menu_event(MenuEventHandler h) {
  on_menu_ = std::move(h);
  return *this;
}
TrayIconBuilder& TrayIconBuilder::on_tray_icon_event(TrayIconEventHandler h) {
  on_tray_ = std::move(h);
  return *this;
}

Result<TrayIcon> TrayIconBuilder::build(const App& app) {
  detail::AppInner& inner = *app.inner_;
  if (inner.trays.contains(spec_.id))
    return make_error(ErrorKind::AlreadyExists, "a tray icon with this id exists: " + spec_.id);
  // RGBA takes four bytes a pixel, so a 16x16 icon needs exactly 1024 bytes. The image is
  // optional, and without one this check is skipped.
  if (spec_.icon && spec_.icon->rgba.size() != std::size_t{spec_.icon->width} * spec_.icon->height * 4) {
    return make_error(ErrorKind::InvalidInput, "tray icon image: pixel count does not match its size");
  }
  if (spec_.menu) {
    for (const MenuItem& item : spec_.menu->items) {
      if (item.id.empty()) return make_error(ErrorKind::InvalidInput, "a menu item needs an id");
    }
  }
  // Nothing is recorded until the runtime accepts the tray, so a failure here leaves no entry and
  // the same id can be tried again.
  if (Status s = inner.runtime->add_tray(spec_); !s) return s.error();
  inner.trays.emplace(spec_.id, std::move(on_tray_));
  if (on_menu_) inner.menu_handlers.push_back(std::move(on_menu_));
  return TrayIcon(app.inner_, spec_.id);
}

MenuItem MenuItem::with_id(std::string id, std::string text, bool enabled, std::optional<std::string> accelerator) {
  return MenuItem{std::move(id), std::move(text), enabled, std::move(accelerator)};
}

Menu Menu::with_items(std::vector<MenuItem> items) { return Menu{std::move(items)}; }

}  // namespace appshell
