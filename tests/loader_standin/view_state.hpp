#pragma once
// What the objects of one web view (its controller, the view itself, its settings) share:
// its number on the connection and whether it has been closed. After Close nothing of the
// view goes out any more.

#include <cstdint>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "connection.hpp"

namespace quenloft::standin {

struct ViewState {
  ViewState(std::shared_ptr<Connection> link, int view) : connection(std::move(link)), number(view) {}

  void send(nlohmann::json op) const {
    if (closed) return;
    op["view"] = number;
    connection->send(op);
  }

  std::shared_ptr<Connection> connection;
  int number = 0;
  bool closed = false;
  // What get_BrowserProcessId answers, as the reply to create_controller gave it; 0 when the
  // controller did not say, and then the call fails as a runtime that cannot tell.
  std::uint32_t browser_process = 0;
};

}  // namespace quenloft::standin
