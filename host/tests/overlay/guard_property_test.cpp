// The action guard as a property of the whole program: random sequences of starts (set-up,
// tray click, the menu's "Restart", a second launch, trigger_overlay), cancels, the
// commands and Esc, checked step by step against a model of what may happen. A fixed seed
// keeps every run the same; a failure prints the sequence that led to it.

#include <windows.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program_harness.hpp"
#include "single_instance/instance_window.hpp"

namespace quenloft::testing {
namespace {

enum class Step {
  TrayClick,
  MenuRestart,
  SecondLaunch,
  TriggerOverlay,
  Cancel,
  Esc,
  ConfirmShutdown,
  ConfirmRestart,
  ConfirmHibernate,
  CloseWindows,
  FreeSpace,
  NextPowerStartFails,
};

const char* name(Step step) {
  switch (step) {
    case Step::TrayClick:
      return "tray click";
    case Step::MenuRestart:
      return "menu Restart";
    case Step::SecondLaunch:
      return "second launch";
    case Step::TriggerOverlay:
      return "trigger_overlay";
    case Step::Cancel:
      return "cancel_shutdown";
    case Step::Esc:
      return "Esc";
    case Step::ConfirmShutdown:
      return "confirm_shutdown";
    case Step::ConfirmRestart:
      return "confirm_restart";
    case Step::ConfirmHibernate:
      return "confirm_hibernate";
    case Step::CloseWindows:
      return "close_all_open_windows";
    case Step::FreeSpace:
      return "free_up_space";
    case Step::NextPowerStartFails:
      return "(next power start fails)";
  }
  return "?";
}

// What the program may do, kept independently of it.
struct Model {
  bool armed = true;  // the set-up's start
  bool visible = true;
  bool next_fails = false;
  std::vector<std::string> actions;

  void start() {
    armed = true;
    visible = true;
  }
  void cancel() {
    armed = false;
    visible = false;
  }
  void confirm(const char* action) {
    if (!armed) return;  // at most one per arming, none after a cancel
    armed = false;
    actions.emplace_back(action);
    next_fails = false;
  }
  void hibernate() {
    cancel();  // every time, never claimed
    actions.emplace_back("hibernate");
    next_fails = false;
  }
};

void send_second_launch(HWND instance_window) {
  char text[] = "C:\\|quenloft.exe";
  COPYDATASTRUCT data{kForwardCopyDataTag, sizeof text, text};
  SendMessageW(instance_window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
}

// Runs one step on the program and the model; false with `why` when the program answered
// a call otherwise than the model says.
bool run(Step step, Program& p, Model& m, HWND instance_window, std::string& why) {
  auto call = [&](const char* command) {
    const auto [ok, value] = p.call(command);
    return std::pair{ok, value};
  };
  auto expect_answer = [&](const std::pair<bool, std::string>& got, bool ok) {
    if (got.first == ok) return true;
    why = std::string("answered ") + (got.first ? "success" : "failure") + ": " + got.second;
    return false;
  };
  const bool fails = m.next_fails;
  switch (step) {
    case Step::TrayClick:
      p.mock->tray_click("main", appshell::MouseButton::Left, appshell::MouseButtonState::Up);
      m.start();
      return true;
    case Step::MenuRestart:
      p.mock->choose_menu_item("restart");
      m.start();
      return true;
    case Step::SecondLaunch:
      send_second_launch(instance_window);
      m.start();
      return true;
    case Step::TriggerOverlay:
      m.start();
      return expect_answer(call("trigger_overlay"), true);
    case Step::Cancel:
    case Step::Esc:  // the page answers Esc with this very call
      m.cancel();
      return expect_answer(call("cancel_shutdown"), true);
    case Step::ConfirmShutdown: {
      const bool acts = m.armed;
      m.confirm("shutdown");
      return expect_answer(call("confirm_shutdown"), !(acts && fails));
    }
    case Step::ConfirmRestart: {
      const bool acts = m.armed;
      m.confirm("restart");
      return expect_answer(call("confirm_restart"), !(acts && fails));
    }
    case Step::ConfirmHibernate:
      m.hibernate();
      return expect_answer(call("confirm_hibernate"), !fails);
    case Step::CloseWindows:
      m.actions.emplace_back("close windows");
      return expect_answer(call("close_all_open_windows"), true);
    case Step::FreeSpace:
      m.actions.emplace_back("free space");
      return expect_answer(call("free_up_space"), true);
    case Step::NextPowerStartFails:
      m.next_fails = true;
      p.recorded.power_failure = CommandError{"refused (os error 5)"};
      return true;
  }
  return false;
}

std::string describe(const std::vector<Step>& steps, bool after_set_up) {
  std::ostringstream out;
  out << (after_set_up ? "set-up" : "");
  for (std::size_t i = 0; i < steps.size(); ++i) out << (i || after_set_up ? " -> " : "") << name(steps[i]);
  return out.str();
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return "[" + out + "]";
}

// One program for all sequences (starting one takes far longer than a sequence): each
// sequence begins with a start, which re-arms whatever came before, so it stands on its own.
TEST(GuardProperty, RandomSequencesNeverActMoreThanOncePerArmingNorAfterACancel) {
  constexpr std::uint32_t kSeed = 20261216;
  constexpr int kSequences = 10000;
  constexpr int kLongest = 12;
  constexpr Step kStarts[] = {Step::TrayClick, Step::MenuRestart, Step::SecondLaunch, Step::TriggerOverlay};
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<int> length(0, kLongest);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(Step::NextPowerStartFails));
  std::uniform_int_distribution<int> pick_start(0, static_cast<int>(std::size(kStarts)) - 1);

  Program p;
  ASSERT_FALSE(p.start());
  const InstanceWindow* instance = p.app->state<InstanceWindow>();
  ASSERT_TRUE(instance && instance->handle());

  for (int sequence = 0; sequence < kSequences; ++sequence) {
    // The first sequence begins with the set-up's own start.
    std::vector<Step> steps;
    if (sequence > 0) steps.push_back(kStarts[pick_start(random)]);
    const std::size_t first_random = steps.size();
    for (int n = length(random); n > 0; --n) steps.push_back(static_cast<Step>(pick(random)));

    Model m;
    p.recorded.actions.clear();
    p.recorded.power_failure.reset();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::string why;
      if (i < first_random) m = Model{};
      const bool answered_as_expected = run(steps[i], p, m, instance->handle(), why);
      if (!m.next_fails) p.recorded.power_failure.reset();
      const bool visible = p.overlay() && p.overlay()->visible;
      if (!answered_as_expected || p.recorded.actions != m.actions || visible != m.visible) {
        const std::vector<Step> so_far(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        FAIL() << "sequence " << sequence << " (seed " << kSeed << "): " << describe(so_far, sequence == 0) << "\n"
               << (why.empty() ? "" : "  " + why + "\n") << "  actions " << joined(p.recorded.actions) << ", expected "
               << joined(m.actions) << "\n  overlay " << (visible ? "shown" : "hidden") << ", expected "
               << (m.visible ? "shown" : "hidden");
      }
    }
  }
}

}  // namespace
}  // namespace quenloft::testing
