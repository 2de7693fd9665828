#pragma once
// The state behind every App handle. Private to the shell.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/fatal.hpp"
#include "appshell/runtime.hpp"
#include "appshell/tray.hpp"
#include "core/emit_observer.hpp"

namespace appshell::detail {

// The way in from other threads: closed when the application goes.
struct PostChannel {
  std::mutex mutex;
  Runtime* runtime = nullptr;
};

struct AppInner final : RuntimeEvents, std::enable_shared_from_this<AppInner> {
  AppInner() = default;
  AppInner(const AppInner&) = delete;
  AppInner& operator=(const AppInner&) = delete;
  ~AppInner() override {
    std::lock_guard lock(post_channel->mutex);
    post_channel->runtime = nullptr;
  }
  std::unique_ptr<Runtime> runtime;
  std::shared_ptr<PostChannel> post_channel = std::make_shared<PostChannel>();
  std::optional<AppContext> context;
  std::vector<Plugin> plugins;
  std::map<std::type_index, std::shared_ptr<void>> state;
  CommandHandler command_handler;
  SetupStep setup_step;
  RunCallback run_callback;
  EmitObserver emit_observer;
  bool setup_done = false;
  bool loop_ended = false;

  struct WindowEntry {
    std::unique_ptr<NativeWindow> native;
    std::string url;
    // Which document the window's page is, unique in the process: an answer goes only to
    // the document that called.
    std::uint64_t document = 0;
  };
  std::map<std::string, WindowEntry, std::less<>> windows;
  std::uint64_t next_document = 1;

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

  // RuntimeEvents. Each runs the program's handlers, and a runtime calls it from a frame of
  // the system's (a window procedure, a web view's callback), which no exception may unwind
  // through: one that escapes ends the process with its report instead.
  Status on_ready() override {
    return run_guarded("the set-up", [&] { return ready(); });
  }
  void on_loop_ended(int code) override {
    run_guarded("the exit event", [&] { loop_ended_with(code); });
  }
  void on_tray_event(std::string_view tray_id, const TrayIconEvent& event) override {
    run_guarded("a tray icon handler", [&] { tray_event(tray_id, event); });
  }
  void on_menu_event(const MenuEvent& event) override {
    run_guarded("a menu handler", [&] { menu_event(event); });
  }
  void on_window_destroyed(std::string_view label) override {
    run_guarded("the end of a window", [&] { window_destroyed(label); });
  }
  void on_page_message(std::string_view window_label, std::string_view page_url, std::string_view message) override {
    run_guarded("a page's call", [&] { page_message(window_label, page_url, message); });
  }
  std::optional<ServedAsset> on_asset_request(std::string_view path) override {
    return run_guarded("a page file request", [&] { return asset_request(path); });
  }
  void on_document_replaced(std::string_view window_label) override {
    run_guarded("a new document", [&] { document_replaced(window_label); });
  }

  Status ready();
  void loop_ended_with(int code);
  void tray_event(std::string_view tray_id, const TrayIconEvent& event);
  void menu_event(const MenuEvent& event);
  void window_destroyed(std::string_view label);
  void page_message(std::string_view window_label, std::string_view page_url, std::string_view message);
  std::optional<ServedAsset> asset_request(std::string_view path);
  void document_replaced(std::string_view window_label);

  void cleanup();
};

}  // namespace appshell::detail
