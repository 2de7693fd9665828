#pragma once
// Native menus: plain items with an id (reported back as text when chosen).

#include <optional>
#include <string>
#include <vector>

namespace appshell {

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;

  // Making an item cannot fail; an item without an id is refused when the tray icon that
  // shows it is built.
  static MenuItem with_id(std::string id, std::string text, bool enabled, std::optional<std::string> accelerator);
};

struct Menu {
  std::vector<MenuItem> items;

  static Menu with_items(std::vector<MenuItem> items);
};

struct MenuEvent {
  std::string id;
};

}  // namespace appshell
