#pragma once
// Drives the tray of this process's shell from a thread of its own, as the notification area
// would: a left click, and Quit from the menu that a right click opens (the menu is modal on
// the main thread, so this cannot run there).

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/win32.hpp"
#include "logging_runtime.hpp"
#include "win32_test_support.hpp"

namespace tray_driving {

using namespace std::chrono_literals;

// This process's hidden window and its first tray icon, once the set-up step has added it;
// a child whose tray never comes ends at once with exit code 3.
inline std::pair<HWND, UINT> own_tray() {
  HWND owner = nullptr;
  std::vector<UINT> icons;
  for (int i = 0; i < 500 && icons.empty(); ++i) {
    owner = win32_test::own_message_window();
    if (owner) icons = win32_test::tray_icon_ids(owner);
    if (icons.empty()) std::this_thread::sleep_for(10ms);
  }
  win32_test::say("tray icons: " + std::to_string(icons.size()));
  if (icons.empty()) ExitProcess(3);
  return {owner, icons.front()};
}

inline void left_click(HWND owner, UINT uid) {
  win32_test::send_tray_message(owner, uid, WM_LBUTTONDOWN, {1800, 1060});
  win32_test::send_tray_message(owner, uid, WM_LBUTTONUP, {1800, 1060});
}

// Opens the tray menu the way a right click does and chooses Quit; a child that finds no
// Quit ends at once with exit code 4.
inline void choose_quit(const appshell::App& app, HWND owner, UINT uid) {
  std::thread clicker([owner, uid] {
    win32_test::send_tray_message(owner, uid, WM_RBUTTONDOWN, {1800, 1060});
    win32_test::send_tray_message(owner, uid, WM_RBUTTONUP, {1800, 1060});
    // What a version 4 notification area sends for a right click: the menu comes with it.
    win32_test::send_tray_message(owner, uid, WM_CONTEXTMENU, {1800, 1060});
  });
  UINT quit = 0;
  for (int i = 0; i < 500 && !quit; ++i) {
    for (HWND popup : win32_test::own_windows(L"#32768")) {
      auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
      for (int item = 0; menu && item < GetMenuItemCount(menu); ++item) {
        wchar_t text[64] = {};
        GetMenuStringW(menu, item, text, 64, MF_BYPOSITION);
        if (std::wstring_view(text).starts_with(L"Quit")) quit = GetMenuItemID(menu, item);
      }
    }
    if (!quit) std::this_thread::sleep_for(10ms);
  }
  app.post([] { EndMenu(); });
  clicker.join();
  if (!quit) {
    win32_test::say("no Quit in the tray menu");
    ExitProcess(4);
  }
  win32_test::say("quit chosen");
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(quit, 0), 0);
}

}  // namespace tray_driving
