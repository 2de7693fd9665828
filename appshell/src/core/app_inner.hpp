#pragma once
// The state behind every App handle. Private to the shell.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/runtime.hpp"
#include "appshell/tray.hpp"

namespace appshell::detail {

struct AppInner final : RuntimeEvents, std::enable_shared_from_this<AppInner> {
  std::unique_ptr<Runtime> runtime;
  std::optional<AppContext> context;
  std::vector<Plugin> plugins;
  std::map<std::type_index, std::shared_ptr<void>> state;
  CommandHandler command_handler;
  SetupStep setup_step;
  RunCallback run_callback;
  bool setup_done = false;
  bool loop_ended = false;
  bool process_ended = false;  // end_process was called; only a mock runtime returns from it

  struct WindowEntry {
    std::unique_ptr<NativeWindow> native;
    std::string url;
  };
  std::map<std::string, WindowEntry, std::less<>> windows;

  std::map<std::string, TrayIconEventHandler, std::less<>> trays;
  std::vector<MenuEventHandler> menu_handlers;

  struct Listener {
    std::uint64_t id;
    std::string event;
    std::string window_label;
    std::uint32_t handler;
  };
  std::vector<Listener> listeners;
  std::uint64_t next_listener_id = 1;

  App handle() { return App(shared_from_this()); }
  NativeWindow* window(std::string_view label);
  std::vector<std::string_view> page_scripts() const;
  Status deliver_event(std::string_view event, const Json& payload, std::optional<std::string_view> target);

  // RuntimeEvents
  Status on_ready() override;
  void on_loop_ended(int code) override;
  void on_tray_event(std::string_view tray_id, const TrayIconEvent& event) override;
  void on_menu_event(const MenuEvent& event) override;
  void on_window_destroyed(std::string_view label) override;
  void on_page_message(std::string_view window_label, std::string_view page_url, std::string_view message) override;
  std::optional<ServedAsset> on_asset_request(std::string_view path) override;

  void cleanup();
};

}  // namespace appshell::detail
