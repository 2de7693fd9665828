#pragma once
// The seam between the portable shell and a platform: the event loop, windows with their
// web views, monitors, the tray, and the end of the process. `win32` is the real runtime;
// `mock` keeps everything in memory for tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/asset_protocol.hpp"
#include "appshell/monitor.hpp"
#include "appshell/result.hpp"
#include "appshell/tray.hpp"
#include "appshell/window.hpp"

namespace appshell {

// What the runtime reports to the shell; implemented by the shell's core. Every call
// arrives on the main thread.
class RuntimeEvents {
 public:
  virtual ~RuntimeEvents() = default;
  // The loop has started. An error is fatal: the runtime ends its loop and `run` returns it.
  virtual Status on_ready() = 0;
  // The loop has ended with `code`: the shell runs the exit event and its clean-up; the
  // runtime then ends the process.
  virtual void on_loop_ended(int code) = 0;
  virtual void on_tray_event(std::string_view tray_id, const TrayIconEvent& event) = 0;
  virtual void on_menu_event(const MenuEvent& event) = 0;
  // The window is gone (closed through the system or by the program).
  virtual void on_window_destroyed(std::string_view label) = 0;
  // A message from a page, with what the runtime knows of its sender.
  virtual void on_page_message(std::string_view window_label, std::string_view page_url, std::string_view message) = 0;
  // A request of the shell's asset protocol; nullopt is "not found".
  virtual std::optional<ServedAsset> on_asset_request(std::string_view path) = 0;
  // The window's page is being replaced by a new document (a reload, a new web view): what
  // the old document listened for, and the answers it still waits for, are not the new one's.
  virtual void on_document_replaced(std::string_view window_label) = 0;
};

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  virtual Status eval(std::string_view script) = 0;
  virtual Status close() = 0;
  // The process of the browser that renders this window's page, once the web view has one.
  virtual std::optional<std::uint32_t> browser_process_id() const { return std::nullopt; }
};

class Runtime {
 public:
  virtual ~Runtime() = default;

  // Enters the event loop on the calling thread. The first event is `on_ready`. When the
  // loop ends the runtime calls `on_loop_ended` and then ends the process. `run` returns
  // only with a fatal error (from `on_ready`) — or, on the mock runtime, once the start is
  // done, leaving the loop to the test.
  virtual Status run(RuntimeEvents& events) = 0;
  // Runs `task` on the main thread, from the loop.
  virtual void post(std::function<void()> task) = 0;
  // Asks the loop to end with `code`. When the loop cannot take the request any more the
  // runtime ends the process after the clean-up at once.
  virtual void request_exit(int code) = 0;
  // Ends the process now with `code`, without the exit event.
  [[noreturn]] virtual void end_process(int code) = 0;

  virtual Result<std::optional<Monitor>> primary_monitor() = 0;
  virtual Result<std::vector<Monitor>> available_monitors() = 0;

  virtual Result<std::unique_ptr<NativeWindow>> create_window(const WindowSpec& spec) = 0;

  virtual Status add_tray(const TraySpec& spec) = 0;
  virtual void remove_tray(std::string_view id) = 0;

  // Opens an address in the user's default browser.
  virtual Status open_url(std::string_view url) = 0;

  // Where local pages come from: the origin the shell's asset protocol serves.
  virtual std::string app_origin() const = 0;
};

}  // namespace appshell
