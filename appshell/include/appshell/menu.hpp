#pragma once
// Native menus: plain items with an id (reported back as text when chosen).

#include <optional>
#include <string>
#include <vector>

#include "appshell/result.hpp"

namespace appshell {

class App;

struct MenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;

  static Result<MenuItem> with_id(const App& app, std::string id, std::string text, bool enabled,
                                  std::optional<std::string> accelerator);
};

struct Menu {
  std::vector<MenuItem> items;

  static Result<Menu> with_items(const App& app, std::vector<MenuItem> items);
};

struct MenuEvent {
  std::string id;
};

}  // namespace appshell
