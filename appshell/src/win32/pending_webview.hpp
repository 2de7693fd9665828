#pragma once
// What a web view is told before its engine has made it ready, kept in the order it came and
// played back once: nothing is lost and nothing runs twice.

#include <windows.h>

#include <string>
#include <variant>
#include <vector>

#include "win32/webview_engine.hpp"

namespace appshell::win32 {

class PendingWebview {
 public:
  void eval(std::string_view script) { calls_.emplace_back(Eval{std::string(script)}); }
  void resize(const RECT& client) { calls_.emplace_back(Resize{client}); }
  void set_visible(bool visible) { calls_.emplace_back(Visible{visible}); }
  void focus() { calls_.emplace_back(Focus{}); }
  void set_scale(double scale) { calls_.emplace_back(Scale{scale}); }

  // Plays every kept call on `ready`, in order, and forgets them. A call that `ready` makes
  // back into this queue while it plays is kept for the next play-back.
  void play_back(Webview& ready);
  // Forgets the calls without playing them (the web view will never be ready).
  void drop() { calls_.clear(); }
  // Forgets the scripts only: they were meant for a document that is being replaced, while
  // what the window told of itself still holds.
  void drop_scripts();

 private:
  struct Eval {
    std::string script;
  };
  struct Resize {
    RECT client;
  };
  struct Visible {
    bool visible;
  };
  struct Focus {};
  struct Scale {
    double scale;
  };
  std::vector<std::variant<Eval, Resize, Visible, Focus, Scale>> calls_;
};

}  // namespace appshell::win32
