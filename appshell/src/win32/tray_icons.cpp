#include "win32/tray_icons.hpp"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "appshell/win32.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/icon_from_image.hpp"
#include "win32/tray_add_conditions.hpp"

namespace appshell::win32 {
namespace {

// Timer ids: the add retries below the leave checks, each plus the icon's uid.
constexpr UINT_PTR kAddTimerBase = 0x7800;
constexpr UINT_PTR kLeaveTimerBase = 0x7A00;
constexpr UINT kLeaveCheckMs = 150;

struct Button {
  MouseButton button;
  MouseButtonState state;
};

std::optional<Button> button_of(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
      return Button{MouseButton::Left, MouseButtonState::Down};
    case WM_LBUTTONUP:
      return Button{MouseButton::Left, MouseButtonState::Up};
    case WM_RBUTTONDOWN:
      return Button{MouseButton::Right, MouseButtonState::Down};
    case WM_RBUTTONUP:
      return Button{MouseButton::Right, MouseButtonState::Up};
    case WM_MBUTTONDOWN:
      return Button{MouseButton::Middle, MouseButtonState::Down};
    case WM_MBUTTONUP:
      return Button{MouseButton::Middle, MouseButtonState::Up};
    default:
      return std::nullopt;
  }
}

std::optional<MouseButton> double_click_of(UINT message) {
  switch (message) {
    case WM_LBUTTONDBLCLK:
      return MouseButton::Left;
    case WM_RBUTTONDBLCLK:
      return MouseButton::Right;
    case WM_MBUTTONDBLCLK:
      return MouseButton::Middle;
    default:
      return std::nullopt;
  }
}

bool contains(const PhysicalRect& r, POINT p) {
  return p.x >= r.position.x && p.y >= r.position.y && p.x < r.position.x + static_cast<LONG>(r.size.width) &&
         p.y < r.position.y + static_cast<LONG>(r.size.height);
}

}  // namespace

TrayAddConditions& tray_add_conditions() {
  static TrayAddConditions conditions;
  return conditions;
}

bool TrayIcons::try_add(Icon& icon) const {
  const TrayAddConditions& conditions = tray_add_conditions();
  if ((conditions.refuse && conditions.refuse()) || !notify(NIM_ADD, icon)) return false;
  // Version 4 brings the cursor position with each message, the popup open/close
  // notifications, the keyboard's selections and WM_CONTEXTMENU; without it the older form
  // still arrives and is decoded as well.
  notify(NIM_SETVERSION, icon);
  icon.shown = true;
  return true;
}

void TrayIcons::retry_add(UINT uid) {
  Icon* icon = find(uid);
  if (!icon || icon->shown || try_add(*icon)) {
    KillTimer(owner_, kAddTimerBase + uid);
    return;
  }
  if (std::chrono::steady_clock::now() < icon->give_up_at) return;
  KillTimer(owner_, kAddTimerBase + uid);
  const std::string id = icon->id;
  remove(id);
  if (gave_up_) gave_up_("Shell_NotifyIconW could not add the tray icon " + id);
}

TrayIcons::~TrayIcons() {
  for (const auto& [uid, icon] : icons_) {
    KillTimer(owner_, kAddTimerBase + uid);
    KillTimer(owner_, kLeaveTimerBase + uid);
    if (icon.shown) notify(NIM_DELETE, icon);
  }
}

BOOL TrayIcons::notify(DWORD message, const Icon& icon) const {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = owner_;
  data.uID = icon.uid;
  if (message == NIM_ADD || message == NIM_MODIFY) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon.owned_icon ? icon.owned_icon.get() : LoadIconW(nullptr, IDI_APPLICATION);
    const std::size_t n = std::min(icon.tooltip.size(), std::size(data.szTip) - 1);
    std::copy_n(icon.tooltip.begin(), n, data.szTip);
  }
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): the system's structure shares the field.
  if (message == NIM_SETVERSION) data.uVersion = NOTIFYICON_VERSION_4;
  return Shell_NotifyIconW(message, &data);
}

Status TrayIcons::add(const TraySpec& spec) {
  for (const auto& [uid, icon] : icons_) {
    if (icon.id == spec.id) return make_error("a tray icon with this id exists: " + spec.id);
  }
  Icon icon;
  icon.id = spec.id;
  icon.uid = next_uid_;
  if (spec.icon) {
    auto made = icon_from_image(*spec.icon);
    if (!made) return std::move(made).error();
    icon.owned_icon = std::move(made.value());
  }
  icon.tooltip = to_wide(spec.tooltip.value_or(""));
  icon.menu_on_left_click = spec.show_menu_on_left_click;

  std::map<WORD, std::string> commands;
  if (spec.menu) {
    icon.menu = SharedMenu(CreatePopupMenu(), &DestroyMenu);
    if (!icon.menu) return last_error("CreatePopupMenu");
    WORD command = next_command_;
    for (const MenuItem& item : spec.menu->items) {
      std::string text = item.text;
      if (item.accelerator) text += "\t" + *item.accelerator;
      const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED);
      if (!AppendMenuW(icon.menu.get(), flags, command, to_wide(text).c_str())) {
        return last_error("AppendMenuW");
      }
      commands.emplace(command++, item.id);
    }
    next_command_ = command;
  }

  if (!try_add(icon)) {
    // Not there yet: the icon is kept and tried again until the notification area takes it
    // (or announces itself with TaskbarCreated), or the patience is spent.
    const TrayAddConditions& conditions = tray_add_conditions();
    icon.give_up_at = std::chrono::steady_clock::now() + conditions.patience;
    if (!SetTimer(owner_, kAddTimerBase + icon.uid, static_cast<UINT>(conditions.interval.count()), nullptr)) {
      return last_error("SetTimer for the tray icon " + spec.id);
    }
  }
  ++next_uid_;
  commands_.merge(commands);
  icons_.emplace(icon.uid, std::move(icon));
  return {};
}

void TrayIcons::remove(std::string_view id) {
  auto it = std::find_if(icons_.begin(), icons_.end(), [&](const auto& entry) { return entry.second.id == id; });
  if (it == icons_.end()) return;
  KillTimer(owner_, kAddTimerBase + it->first);
  KillTimer(owner_, kLeaveTimerBase + it->first);
  if (it->second.shown) notify(NIM_DELETE, it->second);
  if (it->second.menu) {
    const int count = GetMenuItemCount(it->second.menu.get());
    for (int i = 0; i < count; ++i) commands_.erase(static_cast<WORD>(GetMenuItemID(it->second.menu.get(), i)));
  }
  icons_.erase(it);
}

void TrayIcons::add_all_again() {
  for (auto& [uid, icon] : icons_) {
    icon.shown = false;
    if (try_add(icon)) KillTimer(owner_, kAddTimerBase + uid);
  }
}

TrayIcons::Icon* TrayIcons::find(UINT uid) {
  auto it = icons_.find(uid);
  return it == icons_.end() ? nullptr : &it->second;
}

PhysicalRect TrayIcons::rect_of(const Icon& icon, POINT cursor) const {
  NOTIFYICONIDENTIFIER which{};
  which.cbSize = sizeof which;
  which.hWnd = owner_;
  which.uID = icon.uid;
  RECT r{};
  if (SUCCEEDED(Shell_NotifyIconGetRect(&which, &r)) && r.right > r.left && r.bottom > r.top) {
    return {{r.left, r.top},
            {static_cast<std::uint32_t>(r.right - r.left), static_cast<std::uint32_t>(r.bottom - r.top)}};
  }
  // Where the system cannot say, an icon-sized square around the cursor stands for it.
  const int w = GetSystemMetrics(SM_CXSMICON) > 0 ? GetSystemMetrics(SM_CXSMICON) : 16;
  const int h = GetSystemMetrics(SM_CYSMICON) > 0 ? GetSystemMetrics(SM_CYSMICON) : 16;
  return {{cursor.x - w / 2, cursor.y - h / 2}, {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}};
}

void TrayIcons::deliver(const Icon& icon, TrayIconEvent event) {
  event.id = icon.id;
  event.rect = icon.rect;
  const std::string id = icon.id;  // the handler may remove the icon
  if (events_) events_->on_tray_event(id, event);
}

void TrayIcons::leave(Icon& icon) {
  icon.inside = false;
  KillTimer(owner_, kLeaveTimerBase + icon.uid);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrayIconEvent event;
  event.kind = TrayIconEvent::Kind::Leave;
  event.position = {static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
  deliver(icon, event);
}

void TrayIcons::on_notification(WPARAM wp, LPARAM lp) {
  // Version 4: lParam = (message, icon id), wParam = the cursor. Older: wParam = icon id,
  // lParam = message. Icon ids start at 1, so a zero high word is the older form.
  const UINT message = LOWORD(lp);
  const bool v4 = HIWORD(lp) != 0;
  const UINT uid = v4 ? HIWORD(lp) : static_cast<UINT>(wp);
  POINT cursor{};
  if (v4) {
    cursor = {GET_X_LPARAM(wp), GET_Y_LPARAM(wp)};
  } else {
    GetCursorPos(&cursor);
  }
  Icon* icon = find(uid);
  if (!icon) return;
  icon->rect = rect_of(*icon, cursor);

  TrayIconEvent event;
  event.position = {static_cast<double>(cursor.x), static_cast<double>(cursor.y)};

  if (message == NIN_POPUPCLOSE) {
    if (icon->inside) leave(*icon);
    return;
  }
  if (message == WM_MOUSEMOVE || message == NIN_POPUPOPEN) {
    if (!icon->inside) {
      icon->inside = true;
      SetTimer(owner_, kLeaveTimerBase + uid, kLeaveCheckMs, nullptr);
      event.kind = TrayIconEvent::Kind::Enter;
      deliver(*icon, event);
      icon = find(uid);
    }
    if (icon && message == WM_MOUSEMOVE) {
      event.kind = TrayIconEvent::Kind::Move;
      deliver(*icon, event);
    }
    return;
  }
  if (auto button = double_click_of(message)) {
    event.kind = TrayIconEvent::Kind::DoubleClick;
    event.button = *button;
    deliver(*icon, event);
    return;
  }
  if (message == WM_CONTEXTMENU) {
    // The menu as the system asks for it (version 4): after a right release, and from the
    // keyboard (Shift+F10, the menu key).
    show_menu(*icon, cursor);
    return;
  }
  if (message == NIN_SELECT || message == NIN_KEYSELECT) {
    if (message == NIN_SELECT && icon->select_follows) {
      icon->select_follows = false;  // the mouse's own click, already delivered
      return;
    }
    if (message == NIN_KEYSELECT) {
      const DWORD now = GetTickCount();
      const bool repeated = icon->last_key_select != 0 && now - icon->last_key_select < GetDoubleClickTime();
      icon->last_key_select = now;
      if (repeated) return;
    }
    // Selected from the keyboard (Enter, Space): what a left click would do.
    click(uid, MouseButton::Left, cursor);
    return;
  }
  if (auto button = button_of(message)) {
    icon->select_follows = false;
    event.kind = TrayIconEvent::Kind::Click;
    event.button = button->button;
    event.button_state = button->state;
    deliver(*icon, event);
    icon = find(uid);
    if (!icon || button->state != MouseButtonState::Up) return;
    // A message in the version 4 form comes from an area that follows a left release with
    // NIN_SELECT and a right release with WM_CONTEXTMENU, which then opens the menu.
    if (button->button == MouseButton::Left && v4) icon->select_follows = true;
    const bool wants_menu = (button->button == MouseButton::Right && !v4) ||
                            (button->button == MouseButton::Left && icon->menu_on_left_click);
    if (wants_menu) show_menu(*icon, cursor);
  }
}

void TrayIcons::click(UINT uid, MouseButton button, POINT cursor) {
  TrayIconEvent event;
  event.kind = TrayIconEvent::Kind::Click;
  event.button = button;
  event.position = {static_cast<double>(cursor.x), static_cast<double>(cursor.y)};
  for (const MouseButtonState state : {MouseButtonState::Down, MouseButtonState::Up}) {
    const Icon* icon = find(uid);
    if (!icon) return;  // a handler removed it
    event.button_state = state;
    deliver(*icon, event);
  }
  const Icon* icon = find(uid);
  if (icon && button == MouseButton::Left && icon->menu_on_left_click) show_menu(*icon, cursor);
}

void TrayIcons::show_menu(const Icon& icon, POINT at) {
  SharedMenu menu = icon.menu;  // kept alive while the popup runs, whatever happens to the icon
  if (!menu || GetMenuItemCount(menu.get()) <= 0) return;
  // Without the foreground the popup would not close when the user clicks elsewhere.
  SetForegroundWindow(owner_);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  // The choice comes back as WM_COMMAND to the owner (on_command).
  TrackPopupMenuEx(menu.get(), align | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, owner_, nullptr);
  PostMessageW(owner_, WM_NULL, 0, 0);
}

bool TrayIcons::on_command(WORD command) {
  auto it = commands_.find(command);
  if (it == commands_.end()) return false;
  const MenuEvent event{it->second};
  if (events_) events_->on_menu_event(event);
  return true;
}

bool TrayIcons::on_timer(UINT_PTR timer) {
  if (timer > kAddTimerBase && timer < kLeaveTimerBase) {
    retry_add(static_cast<UINT>(timer - kAddTimerBase));
    return true;
  }
  if (timer <= kLeaveTimerBase) return false;
  Icon* icon = find(static_cast<UINT>(timer - kLeaveTimerBase));
  if (!icon) {
    KillTimer(owner_, timer);
    return true;
  }
  POINT cursor{};
  if (icon->inside && GetCursorPos(&cursor) && !contains(icon->rect, cursor)) leave(*icon);
  return true;
}

}  // namespace appshell::win32
