#pragma once
// Helpers for the runtime's tests under Wine: a recording RuntimeEvents, running a test body
// inside the runtime's loop, pumping messages, finding our own windows, child processes.

#include <windows.h>

#include <shellapi.h>
#include "support/child_process.hpp"

#include <stdexcept>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appshell/runtime.hpp"
#include "appshell/win32.hpp"

namespace win32_test {

// The real runtime on the engine that draws nothing: for windows whose tests need no page
// (and no system web view, which these machines do not have).
inline std::unique_ptr<appshell::Runtime> runtime_drawing_nothing() {
  return appshell::win32::make_runtime({.engine = appshell::win32::WebviewEngineKind::draws_nothing});
}

struct RecordingEvents : appshell::RuntimeEvents {
  std::function<void()> body;
  std::vector<appshell::TrayIconEvent> tray_events;
  std::vector<std::string> menu_ids;
  std::vector<std::string> destroyed;

  // The body runs from on_ready; failing then ends `run` without ending the process.
  appshell::Status on_ready() override {
    if (body) body();
    return appshell::make_error("end of test body");
  }
  void on_loop_ended(int) override {}
  void on_tray_event(std::string_view, const appshell::TrayIconEvent& e) override { tray_events.push_back(e); }
  void on_menu_event(const appshell::MenuEvent& e) override { menu_ids.push_back(e.id); }
  void on_window_destroyed(std::string_view label) override { destroyed.emplace_back(label); }
  void on_page_message(std::string_view, std::string_view, std::string_view) override {}
  std::optional<appshell::ServedAsset> on_asset_request(std::string_view) override { return std::nullopt; }
  void on_document_replaced(std::string_view) override {}
};

// Runs `body` on this thread inside `runtime.run`, and checks that run came back.
inline void run_inside_loop(appshell::Runtime& runtime, RecordingEvents& events, std::function<void()> body) {
  events.body = std::move(body);
  appshell::Status s = runtime.run(events);
  if (s || s.error().description != "end of test body") {
    throw std::runtime_error("run did not end with the test body: " + (s ? std::string("ok") : s.error().description));
  }
}

// Dispatches this thread's messages until `done` or the timeout; returns `done()`.
inline bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

inline void pump_for(std::chrono::milliseconds time) {
  pump_until([] { return false; }, time);
}

// This process's top-level windows of `class_name` (optionally with that title).
inline std::vector<HWND> own_windows(const wchar_t* class_name, const wchar_t* title = nullptr) {
  std::vector<HWND> found;
  HWND after = nullptr;
  while ((after = FindWindowExW(nullptr, after, class_name, title)) != nullptr) {
    DWORD pid = 0;
    GetWindowThreadProcessId(after, &pid);
    if (pid == GetCurrentProcessId()) found.push_back(after);
  }
  return found;
}

inline HWND own_message_window() {
  auto found = own_windows(appshell::win32::kMessageWindowClass);
  return found.size() == 1 ? found.front() : nullptr;
}

// Whether the notification area holds icon `uid` of `owner` (a modify of nothing succeeds
// only for an icon that is there).
inline bool tray_has_icon(HWND owner, UINT uid) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner;
  data.uID = uid;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

inline std::vector<UINT> tray_icon_ids(HWND owner) {
  std::vector<UINT> ids;
  for (UINT uid = 1; uid <= 8; ++uid) {
    if (tray_has_icon(owner, uid)) ids.push_back(uid);
  }
  return ids;
}

// What the notification area sends for a mouse message over icon `uid` (version 4 form).
inline void send_tray_message(HWND owner, UINT uid, UINT mouse_message, POINT at) {
  SendMessageW(owner, appshell::win32::kTrayCallbackMessage, MAKEWPARAM(at.x, at.y), MAKELPARAM(mouse_message, uid));
}

struct ChildResult {
  DWORD exit_code = 0;
  std::string output;
  bool has_line(const std::string& line) const {
    return output.find(line + "\n") != std::string::npos || output.find(line + "\r\n") != std::string::npos;
  }
};

// The argument after "--child=" on our command line, if any.
inline std::optional<std::wstring> child_scenario() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::optional<std::wstring> found;
  for (int i = 1; i < argc; ++i) {
    std::wstring_view arg = argv[i];
    if (arg.starts_with(L"--child=")) found = std::wstring(arg.substr(8));
  }
  LocalFree(argv);
  return found;
}

// Runs this test executable again with only the test `ChildScenario.DISABLED_Run` and
// `--child=scenario`, and returns its exit code and standard output.
inline ChildResult run_child(const std::wstring& scenario) {
  quenloft::testing::ChildProcess child(L"ChildScenario.DISABLED_Run", L"--child=" + scenario);
  ChildResult result;
  result.exit_code = child.finish();
  result.output = child.output();
  return result;
}

}  // namespace win32_test
