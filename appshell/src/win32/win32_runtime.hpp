#pragma once
// The Win32 runtime. Its parts live in files by job: message_loop.cpp (the loop, posted work,
// exit), tray_icons.cpp, native_webview_window.cpp, monitors.cpp, open_url.cpp.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "appshell/runtime.hpp"
#include "appshell/win32/handles.hpp"
#include "win32/tray_icons.hpp"
#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class Win32Runtime final : public Runtime {
 public:
  Win32Runtime(std::unique_ptr<WebviewEngine> engine, std::chrono::milliseconds page_load_bound)
      : engine_(std::move(engine)), page_load_bound_(page_load_bound) {}
  Win32Runtime(const Win32Runtime&) = delete;
  Win32Runtime& operator=(const Win32Runtime&) = delete;
  ~Win32Runtime() override;

  Status run(RuntimeEvents& events) override;
  void post(std::function<void()> task) override;
  void request_exit(int code) override;
  [[noreturn]] void end_process(int code) override;

  Result<std::optional<Monitor>> primary_monitor() override;
  Result<std::vector<Monitor>> available_monitors() override;

  Result<std::unique_ptr<NativeWindow>> create_window(const WindowSpec& spec) override;

  Status add_tray(const TraySpec& spec) override;
  void remove_tray(std::string_view id) override;

  Status open_url(std::string_view url) override;
  std::string app_origin() const override { return std::string(kAppOrigin); }

 private:
  // The hidden window is made on first need, on the thread that will be the main thread.
  Status ensure_message_window();
  static LRESULT CALLBACK message_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  void run_posted_tasks();

  std::unique_ptr<WebviewEngine> engine_;
  std::chrono::milliseconds page_load_bound_;
  RuntimeEvents* events_ = nullptr;
  UniqueHwnd message_window_;
  std::unique_ptr<TrayIcons> trays_;
  UINT taskbar_created_ = 0;
  DWORD main_thread_ = 0;
  // Read by other threads (post, request_exit).
  std::atomic<HWND> post_target_ = nullptr;
  std::atomic<bool> loop_running_ = false;

  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace appshell::win32
