#pragma once
// The mock runtime: windows, web views, tray icons and monitors in memory, for tests. A
// test drives it (tray clicks, menu choices, page calls, system closes) and reads back what
// the program did. Everything runs on the test's thread; posted work runs after each
// driven event (and when the test calls run_posted). Work may be posted from any thread.

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/runtime.hpp"

namespace appshell {

class MockRuntime final : public Runtime {
 public:
  inline static const std::string kOrigin = "http://appshell.localhost";

  struct Window {
    WindowSpec spec;
    bool visible = false;
    bool destroyed = false;
    int focus_count = 0;
    std::vector<std::string> navigations;             // page URLs the web view loaded
    std::vector<std::string> evaluated;               // scripts evaluated in the page, in order
    std::optional<ServedAsset> page;                  // the page as the asset protocol served it
    std::optional<std::uint32_t> browser_process_id;  // what the web view reports; set by a test
  };
  struct Tray {
    TraySpec spec;
    bool removed = false;
  };
  // What end_process throws: the mock cannot end the test's process, and the code that called
  // it must not go on. It unwinds through the shell's own frames to the test, which catches
  // it; the shell reaches end_process that way only from a plugin's set-up during the build
  // (an exception that escapes a handler the shell runs ends the process as a fatal one).
  struct ProcessEnd : std::exception {
    explicit ProcessEnd(int exit_code) : code(exit_code) {}
    const char* what() const noexcept override { return "the process ended on the mock runtime"; }
    int code;
  };

  // --- set-up by the test ---
  void set_monitors(std::optional<Monitor> primary, std::vector<Monitor> all);
  void fail_primary_monitor_query(bool fail) { fail_primary_ = fail; }
  void fail_monitor_list_query(bool fail) { fail_list_ = fail; }
  void fail_tray_creation(std::optional<std::string> description) { fail_tray_ = std::move(description); }
  void fail_window_creation(std::optional<std::string> description) { fail_window_ = std::move(description); }
  // The browser process that the web view of `label` reports from now on.
  void set_browser_process_id(std::string_view label, std::optional<std::uint32_t> id);

  // --- driving ---
  void tray_event(std::string_view tray_id, const TrayIconEvent& event);
  void tray_click(std::string_view tray_id, MouseButton button, MouseButtonState state);
  void choose_menu_item(std::string_view id);
  // The system closes the window (for example Alt+F4).
  void system_close(std::string_view label);
  // The page in `label`, loaded from `page_url`, sends `message`.
  void page_message(std::string_view label, std::string_view page_url, std::string_view message);
  // The same from the page the window loaded.
  void page_message(std::string_view label, std::string_view message);
  // The window's page is loaded again (a reload, a new web view): a new document.
  void replace_document(std::string_view label);
  // A request of the asset protocol, as the web view would make it.
  std::optional<ServedAsset> request_asset(std::string_view path);
  void run_posted();

  // --- reading back ---
  const Window* window(std::string_view label) const;
  const Tray* tray(std::string_view id) const;
  const std::map<std::string, Window, std::less<>>& windows() const { return windows_; }
  const std::vector<std::string>& opened_urls() const { return opened_urls_; }
  struct Emitted {
    std::string event;
    std::string payload_json;
    bool operator==(const Emitted&) const = default;
  };
  // Every event emitted to all pages, in order, also when no page listened.
  const std::vector<Emitted>& emitted() const { return emitted_; }
  bool running() const { return events_ != nullptr && !exit_code_; }
  std::optional<int> exit_code() const { return exit_code_; }
  bool loop_ended() const { return loop_ended_; }

  // --- Runtime ---
  Status run(RuntimeEvents& events) override;
  void post(std::function<void()> task) override;
  void request_exit(int code) override;
  // Records the code and throws ProcessEnd.
  [[noreturn]] void end_process(int code) override;
  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;
  Result<std::unique_ptr<NativeWindow>> create_window(const WindowSpec& spec) override;
  Status add_tray(const TraySpec& spec) override;
  void remove_tray(std::string_view id) override;
  Status open_url(std::string_view url) override;
  std::string app_origin() const override { return kOrigin; }

 private:
  class MockWindow;
  void destroy(std::string_view label);
  void record_exit(int code);

  RuntimeEvents* events_ = nullptr;
  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
  std::optional<Monitor> primary_;
  std::vector<Monitor> monitors_;
  bool fail_primary_ = false;
  bool fail_list_ = false;
  std::optional<std::string> fail_tray_;
  std::optional<std::string> fail_window_;
  std::map<std::string, Window, std::less<>> windows_;
  std::map<std::string, Tray, std::less<>> trays_;
  std::vector<std::string> opened_urls_;
  std::vector<Emitted> emitted_;
  std::optional<int> exit_code_;
  bool loop_ended_ = false;
};

}  // namespace appshell
