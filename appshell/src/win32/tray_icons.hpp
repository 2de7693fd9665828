#pragma once
// The notification-area icons of the shell, owned by its hidden window, and the translation
// of the notification messages into tray and menu events.
//
// Enter and leave: the notification area reports moves, and (version 4) NIN_POPUPOPEN and
// NIN_POPUPCLOSE. The first move, or a popup-open, after a leave is reported as Enter before
// the Move; Leave comes with NIN_POPUPCLOSE or, where that never arrives, from a timer that
// sees the cursor outside the icon's rectangle.
//
// The keyboard: NIN_KEYSELECT (Enter, Space) is a left click; WM_CONTEXTMENU opens the menu.
// Under version 4 a mouse click is followed by NIN_SELECT, which repeats it and is dropped,
// and a right release by WM_CONTEXTMENU, which is what opens the menu then.

#include <windows.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "appshell/runtime.hpp"
#include "appshell/tray.hpp"
#include "appshell/win32/handles.hpp"

namespace appshell::win32 {

class TrayIcons {
 public:
  explicit TrayIcons(HWND owner) : owner_(owner) {}
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  void set_events(RuntimeEvents* events) { events_ = events; }
  // Told when an icon that the notification area kept refusing has been given up.
  void set_gave_up(std::function<void(const std::string& description)> gave_up) { gave_up_ = std::move(gave_up); }

  // Refused by a notification area that is not there yet, the icon is kept and added from
  // a timer once it is, within a bounded time; past it the icon is dropped and gave_up told.
  Status add(const TraySpec& spec);
  void remove(std::string_view id);
  // The taskbar was re-created: it has forgotten every icon.
  void add_all_again();

  // The owner window's messages; each returns whether it was one of the tray's.
  void on_notification(WPARAM wp, LPARAM lp);
  bool on_command(WORD command);
  bool on_timer(UINT_PTR timer);

 private:
  using SharedMenu = std::shared_ptr<std::remove_pointer_t<HMENU>>;
  struct Icon {
    std::string id;
    UINT uid = 0;
    UniqueIcon owned_icon;  // null: the system's application icon
    std::wstring tooltip;
    SharedMenu menu;  // shared with a popup that is open while the icon goes
    bool menu_on_left_click = false;
    // A mouse release that the NIN_SELECT following it only repeats.
    bool select_follows = false;
    DWORD last_key_select = 0;  // tick count; Enter reports its selection twice
    bool inside = false;
    PhysicalRect rect;
    bool shown = false;  // the notification area holds it
    std::chrono::steady_clock::time_point give_up_at;
  };

  BOOL notify(DWORD message, const Icon& icon) const;
  // NIM_ADD and the version; false while the notification area refuses it.
  bool try_add(Icon& icon) const;
  void retry_add(UINT uid);
  void click(UINT uid, MouseButton button, POINT cursor);
  Icon* find(UINT uid);
  PhysicalRect rect_of(const Icon& icon, POINT cursor) const;
  void deliver(const Icon& icon, TrayIconEvent event);
  void leave(Icon& icon);
  void show_menu(const Icon& icon, POINT at);

  HWND owner_;
  RuntimeEvents* events_ = nullptr;
  std::function<void(const std::string&)> gave_up_;
  std::map<UINT, Icon> icons_;
  std::map<WORD, std::string> commands_;  // menu command number -> item id
  UINT next_uid_ = 1;
  WORD next_command_ = 1;
};

}  // namespace appshell::win32
