// The tray icon of the Win32 runtime, in the notification area that Wine provides: added and
// removed for real, and the notification messages turned into tray and menu events.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "appshell/testing/tray_add_conditions.hpp"
#include "win32_test_support.hpp"

using appshell::MouseButton;
using appshell::MouseButtonState;
using appshell::TrayIconEvent;
using Kind = appshell::TrayIconEvent::Kind;
using namespace win32_test;
using namespace std::chrono_literals;

namespace {

appshell::Image small_icon() {
  appshell::Image image{std::vector<std::uint8_t>(std::size_t{16} * 16 * 4, 0), 16, 16};
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 0xE0;      // red
    image.rgba[i + 3] = 0xFF;  // opaque
  }
  return image;
}

appshell::TraySpec tray_spec(bool menu_on_left = false) {
  appshell::TraySpec spec;
  spec.id = "main";
  spec.icon = small_icon();
  spec.tooltip = "Quenloft ✓";
  spec.show_menu_on_left_click = menu_on_left;
  spec.menu = appshell::Menu{{{"restart", "Restart", true, std::nullopt},
                              {"off", "Unavailable", false, std::nullopt},
                              {"quit", "Quit", true, std::string("Ctrl+Q")}}};
  return spec;
}

struct OpenMenu {
  std::vector<std::wstring> texts;
  std::vector<bool> grayed;
  std::vector<UINT> commands;
};

// While the main thread sits in the popup's own loop: find the popup of this process, read
// its items and end it. Returns nullopt when no popup came.
std::optional<OpenMenu> read_and_dismiss_popup(appshell::Runtime& runtime, std::chrono::milliseconds wait = 5s) {
  const auto end = std::chrono::steady_clock::now() + wait;
  HWND popup = nullptr;
  while (!popup && std::chrono::steady_clock::now() < end) {
    for (HWND w : own_windows(L"#32768")) {
      if (IsWindowVisible(w)) popup = w;
    }
    if (!popup) std::this_thread::sleep_for(20ms);
  }
  if (!popup) return std::nullopt;
  OpenMenu seen;
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
    seen.texts.emplace_back(text);
    seen.grayed.push_back((GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) != 0);
    seen.commands.push_back(GetMenuItemID(menu, i));
  }
  // Ended from the main thread, as posted work: the popup's loop dispatches it.
  runtime.post([] { EndMenu(); });
  return seen;
}

class TrayTest : public ::testing::Test {
 protected:
  std::unique_ptr<appshell::Runtime> runtime = appshell::win32::make_runtime();
  RecordingEvents events;
  HWND owner = nullptr;
  UINT uid = 0;

  // Adds the icon and finds it in the notification area.
  void add(const appshell::TraySpec& spec) {
    ASSERT_TRUE(runtime->add_tray(spec).ok());
    owner = own_message_window();
    ASSERT_NE(owner, nullptr);
    auto ids = tray_icon_ids(owner);
    ASSERT_EQ(ids.size(), 1u);
    uid = ids.front();
  }
};

TEST_F(TrayTest, IconIsAddedAndRemovedInTheNotificationArea) {
  run_inside_loop(*runtime, events, [&] {
    add(tray_spec());
    EXPECT_FALSE(runtime->add_tray(tray_spec()).ok()) << "a second icon with the same id";
    runtime->remove_tray("main");
    EXPECT_FALSE(tray_has_icon(owner, uid));
    runtime->remove_tray("main");  // already gone: nothing happens
    auto bad = tray_spec();
    bad.icon->rgba.pop_back();
    EXPECT_FALSE(runtime->add_tray(bad).ok()) << "pixels that do not match the size";
    appshell::TraySpec plain;
    plain.id = "plain";  // no image, menu or tooltip
    EXPECT_TRUE(runtime->add_tray(plain).ok());
    EXPECT_EQ(tray_icon_ids(owner).size(), 1u);
  });
}

TEST_F(TrayTest, IconComesBackWhenTheTaskbarIsRecreated) {
  run_inside_loop(*runtime, events, [&] {
    add(tray_spec());
    // A restarted taskbar has forgotten the icon, then broadcasts TaskbarCreated.
    NOTIFYICONDATAW forget{};
    forget.cbSize = sizeof forget;
    forget.hWnd = owner;
    forget.uID = uid;
    ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forget));
    ASSERT_FALSE(tray_has_icon(owner, uid));
    SendMessageW(owner, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(tray_has_icon(owner, uid));
  });
}

TEST_F(TrayTest, ButtonsArriveAsPressThenReleaseWithPositionAndRect) {
  run_inside_loop(*runtime, events, [&] {
    // No menu here: a right release would open it.
    auto spec = tray_spec();
    spec.menu.reset();
    add(spec);
    const POINT at{1800, 1060};
    struct Case {
      UINT down, up;
      MouseButton button;
    };
    for (const Case& c :
         {Case{WM_LBUTTONDOWN, WM_LBUTTONUP, MouseButton::Left}, Case{WM_RBUTTONDOWN, WM_RBUTTONUP, MouseButton::Right},
          Case{WM_MBUTTONDOWN, WM_MBUTTONUP, MouseButton::Middle}}) {
      events.tray_events.clear();
      send_tray_message(owner, uid, c.down, at);
      send_tray_message(owner, uid, c.up, at);
      ASSERT_EQ(events.tray_events.size(), 2u);
      const TrayIconEvent& press = events.tray_events[0];
      const TrayIconEvent& release = events.tray_events[1];
      EXPECT_EQ(press.kind, Kind::Click);
      EXPECT_EQ(press.button, c.button);
      EXPECT_EQ(press.button_state, MouseButtonState::Down);
      EXPECT_EQ(release.kind, Kind::Click);
      EXPECT_EQ(release.button, c.button);
      EXPECT_EQ(release.button_state, MouseButtonState::Up);
      EXPECT_EQ(release.id, "main");
      EXPECT_EQ(release.position, (appshell::LogicalPosition{1800, 1060}));
      EXPECT_GT(release.rect.size.width, 0u);
      EXPECT_GT(release.rect.size.height, 0u);
    }

    // The older message form (icon id in wParam) is understood as well.
    events.tray_events.clear();
    SendMessageW(owner, appshell::win32::kTrayCallbackMessage, uid, WM_LBUTTONUP);
    ASSERT_EQ(events.tray_events.size(), 1u);
    EXPECT_EQ(events.tray_events[0].button_state, MouseButtonState::Up);

    // A double click sits between the releases of its two clicks.
    events.tray_events.clear();
    for (UINT m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) send_tray_message(owner, uid, m, at);
    ASSERT_EQ(events.tray_events.size(), 4u);
    EXPECT_EQ(events.tray_events[2].kind, Kind::DoubleClick);
    EXPECT_EQ(events.tray_events[2].button, MouseButton::Left);
    EXPECT_EQ(events.tray_events[3].kind, Kind::Click);

    // Messages for an icon id that is not ours are dropped.
    events.tray_events.clear();
    send_tray_message(owner, uid + 7, WM_LBUTTONUP, at);
    EXPECT_TRUE(events.tray_events.empty());
  });
}

TEST_F(TrayTest, MovesAreFramedByEnterAndLeave) {
  run_inside_loop(*runtime, events, [&] {
    add(tray_spec());
    // Far from wherever the virtual display's cursor is, so that the cursor is not over it.
    POINT cursor{};
    GetCursorPos(&cursor);
    const POINT at{cursor.x > 500 ? 10 : 1900, cursor.y > 500 ? 10 : 1070};
    send_tray_message(owner, uid, WM_MOUSEMOVE, at);
    send_tray_message(owner, uid, WM_MOUSEMOVE, at);
    ASSERT_EQ(events.tray_events.size(), 3u);
    EXPECT_EQ(events.tray_events[0].kind, Kind::Enter);
    EXPECT_EQ(events.tray_events[1].kind, Kind::Move);
    EXPECT_EQ(events.tray_events[2].kind, Kind::Move);
    // The cursor is not over the icon: the check notices it left.
    ASSERT_TRUE(pump_until([&] { return events.tray_events.size() == 4; }));
    EXPECT_EQ(events.tray_events[3].kind, Kind::Leave);
    pump_for(400ms);
    EXPECT_EQ(events.tray_events.size(), 4u) << "one leave only";

    // Next time round, with the popup notifications of version 4.
    events.tray_events.clear();
    send_tray_message(owner, uid, NIN_POPUPOPEN, at);
    send_tray_message(owner, uid, WM_MOUSEMOVE, at);
    send_tray_message(owner, uid, NIN_POPUPCLOSE, at);
    ASSERT_EQ(events.tray_events.size(), 3u);
    EXPECT_EQ(events.tray_events[0].kind, Kind::Enter);
    EXPECT_EQ(events.tray_events[1].kind, Kind::Move);
    EXPECT_EQ(events.tray_events[2].kind, Kind::Leave);
  });
}

TEST_F(TrayTest, RightReleaseOpensTheMenuAndTheChosenIdArrivesAsText) {
  run_inside_loop(*runtime, events, [&] {
    add(tray_spec());
    std::optional<OpenMenu> seen;
    std::thread watcher([&] { seen = read_and_dismiss_popup(*runtime); });
    // What a version 4 area sends for a right click: the menu comes with WM_CONTEXTMENU.
    send_tray_message(owner, uid, WM_RBUTTONDOWN, {1800, 1060});
    send_tray_message(owner, uid, WM_RBUTTONUP, {1800, 1060});
    send_tray_message(owner, uid, WM_CONTEXTMENU, {1800, 1060});  // returns when the popup is gone
    watcher.join();
    ASSERT_TRUE(seen.has_value()) << "no popup menu opened";
    EXPECT_EQ(seen->texts, (std::vector<std::wstring>{L"Restart", L"Unavailable", L"Quit\tCtrl+Q"}));
    EXPECT_EQ(seen->grayed, (std::vector<bool>{false, true, false}));
    ASSERT_EQ(events.tray_events.size(), 2u) << "press and release, reported before the menu";

    // What the popup sends its owner when an item is chosen.
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(seen->commands[2], 0), 0);
    ASSERT_TRUE(pump_until([&] { return !events.menu_ids.empty(); }));
    EXPECT_EQ(events.menu_ids, (std::vector<std::string>{"quit"}));

    // After the icon is gone its commands mean nothing.
    runtime->remove_tray("main");
    SendMessageW(owner, WM_COMMAND, MAKEWPARAM(seen->commands[0], 0), 0);
    EXPECT_EQ(events.menu_ids.size(), 1u);
  });
}

// Which messages open the menu: WM_CONTEXTMENU (a right click's or the keyboard's) in the
// version 4 form, the right release itself in the older form, where no WM_CONTEXTMENU comes.
TEST_F(TrayTest, TheMenuOpensOnceForEachWayOfAskingForIt) {
  run_inside_loop(*runtime, events, [&] {
    add(tray_spec());
    const POINT at{1800, 1060};
    struct Case {
      const char* what;
      std::function<void()> send;
      std::size_t tray_events;
    };
    const Case cases[] = {
        {"right click, version 4",
         [&] {
           for (UINT m : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}) send_tray_message(owner, uid, m, at);
         },
         2},
        {"keyboard menu key", [&] { send_tray_message(owner, uid, WM_CONTEXTMENU, at); }, 0},
        {"right release, older form",
         [&] { SendMessageW(owner, appshell::win32::kTrayCallbackMessage, uid, WM_RBUTTONUP); }, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      events.tray_events.clear();
      int popups = 0;
      std::atomic<bool> done = false;
      std::thread watcher([&] {
        while (!done) {
          if (!read_and_dismiss_popup(*runtime, 300ms)) continue;
          ++popups;
          // Until it has gone it is the same popup, not a second one.
          auto shown = [] {
            return std::ranges::any_of(own_windows(L"#32768"), [](HWND w) { return IsWindowVisible(w) != FALSE; });
          };
          while (!done && shown()) std::this_thread::sleep_for(10ms);
        }
      });
      c.send();
      pump_for(700ms);  // time for a second popup, if one came
      done = true;
      watcher.join();
      pump_for(50ms);
      EXPECT_EQ(popups, 1);
      EXPECT_EQ(events.tray_events.size(), c.tray_events);
    }
  });
}

// The keyboard's selection is a left click; the NIN_SELECT that follows a mouse click in the
// version 4 form repeats it and must not start a second one.
TEST_F(TrayTest, KeyboardSelectionIsALeftClickAndTheMousesSelectIsNotCountedTwice) {
  run_inside_loop(*runtime, events, [&] {
    auto spec = tray_spec();
    spec.menu.reset();
    add(spec);
    const POINT at{1800, 1060};
    auto left_releases = [&] {
      return std::count_if(events.tray_events.begin(), events.tray_events.end(), [](const TrayIconEvent& e) {
        return e.kind == Kind::Click && e.button == MouseButton::Left && e.button_state == MouseButtonState::Up;
      });
    };
    struct Case {
      const char* what;
      std::vector<UINT> messages;
      long releases;
    };
    const Case cases[] = {
        {"mouse click", {WM_LBUTTONDOWN, WM_LBUTTONUP, NIN_SELECT}, 1},
        {"keyboard select", {NIN_KEYSELECT}, 1},
        {"Enter reports its select twice", {NIN_KEYSELECT, NIN_KEYSELECT}, 1},
        {"a select without a click before it", {NIN_SELECT}, 1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      events.tray_events.clear();
      for (UINT m : c.messages) send_tray_message(owner, uid, m, at);
      EXPECT_EQ(left_releases(), c.releases);
      ASSERT_FALSE(events.tray_events.empty());
      EXPECT_EQ(events.tray_events.front().button_state, MouseButtonState::Down) << "a press before the release";
      pump_for(std::chrono::milliseconds(GetDoubleClickTime() + 50));  // the next select is a new one
    }
  });
}

struct RestoreAddConditions {
  RestoreAddConditions() = default;
  RestoreAddConditions(const RestoreAddConditions&) = delete;
  RestoreAddConditions& operator=(const RestoreAddConditions&) = delete;
  ~RestoreAddConditions() { appshell::win32::testing::set_tray_add_conditions(nullptr, 30s, 250ms); }
};

// Started before the notification area exists, the icon is added once it is there; in the
// meantime the loop goes on answering: adding never waits on the main thread.
TEST_F(TrayTest, AnIconRefusedAtFirstIsAddedLaterWhileTheLoopAnswers) {
  RestoreAddConditions restore;
  run_inside_loop(*runtime, events, [&] {
    const auto area_appears = std::chrono::steady_clock::now() + 5s;
    appshell::win32::testing::set_tray_add_conditions([&] { return std::chrono::steady_clock::now() < area_appears; },
                                                      30s, 100ms);
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(runtime->add_tray(tray_spec()).ok());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1s) << "the add came back at once";
    owner = own_message_window();
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(tray_icon_ids(owner).empty()) << "not there before the area is";

    // Another thread keeps sending to the shell's window; each must be answered promptly.
    std::atomic<bool> stop = false;
    std::atomic<int> unanswered = 0;
    std::thread sender([&] {
      while (!stop) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(owner, WM_NULL, 0, 0, SMTO_NORMAL, 100, &result)) ++unanswered;
        std::this_thread::sleep_for(50ms);
      }
    });
    const bool added = pump_until([&] { return !tray_icon_ids(owner).empty(); }, 10s);
    stop = true;
    sender.join();
    ASSERT_TRUE(added) << "the icon came once the area was there";
    EXPECT_GE(std::chrono::steady_clock::now(), area_appears);
    EXPECT_EQ(unanswered.load(), 0) << "the loop stopped while the area was missing";
  });
}

// An area that never comes: past the bound the icon is given up and the program ends as a
// failed set-up step ends it, with 101 and the report.
TEST(TrayGiveUp, PastTheBoundTheProcessEndsWithTheReport) {
  const ChildResult child = run_child(L"tray-never-taken");
  EXPECT_EQ(child.exit_code, 101u) << child.output;
  EXPECT_NE(child.output.find("Shell_NotifyIconW could not add the tray icon main"), std::string::npos) << child.output;
  EXPECT_EQ(child.output.find("pumped past the bound"), std::string::npos) << child.output;
}

TEST_F(TrayTest, LeftReleaseOpensTheMenuOnlyWhenAsked) {
  for (bool menu_on_left : {false, true}) {
    SCOPED_TRACE(menu_on_left ? "menu on left click" : "no menu on left click");
    auto rt = appshell::win32::make_runtime();
    RecordingEvents ev;
    run_inside_loop(*rt, ev, [&] {
      ASSERT_TRUE(rt->add_tray(tray_spec(menu_on_left)).ok());
      HWND w = own_message_window();
      const UINT id = tray_icon_ids(w).at(0);
      std::optional<OpenMenu> seen;
      std::thread watcher([&] {
        seen = read_and_dismiss_popup(*rt, menu_on_left ? 5s : 1500ms);
        if (!seen) rt->post([] {});  // nothing to dismiss
      });
      send_tray_message(w, id, WM_LBUTTONUP, {1800, 1060});
      watcher.join();
      EXPECT_EQ(seen.has_value(), menu_on_left);
      pump_for(50ms);
    });
  }
}

}  // namespace

TEST(ChildScenario, DISABLED_Run) {
  const auto scenario = child_scenario();
  ASSERT_TRUE(scenario.has_value());
  if (*scenario == L"tray-never-taken") {
    appshell::win32::testing::set_tray_add_conditions([] { return true; }, 300ms, 20ms);
    auto runtime = appshell::win32::make_runtime();
    RecordingEvents events;
    run_inside_loop(*runtime, events, [&] {
      ASSERT_TRUE(runtime->add_tray(tray_spec()).ok());
      pump_for(5s);
      std::printf("pumped past the bound\n");
      std::fflush(stdout);
    });
  }
}
