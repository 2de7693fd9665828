/*
 * Replays the queued web-view calls on a ready web view, in the order they came. It can also drop
 * only the queued scripts.
 */
#include "win32/pending_webview.hpp"

#include <utility>

#include "appshell/win32/ignored_failure.hpp"

namespace appshell::win32 {
namespace {

// Merges the lambdas into one visitor, so std::visit runs the lambda that matches each call's
// type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void PendingWebview::play_back(Webview& ready) {
  auto calls = std::exchange(calls_, {});
  for (const auto& call : calls) {
    std::visit(
        Overloaded{
            [&](const Eval& c) { report_ignored(ready.eval(c.script), "a script held until the page was there"); },
            [&](const Resize& c) { ready.resize(c.client); },
            [&](const Visible& c) { ready.set_visible(c.visible); },
            [&](const Focus&) { ready.focus(); },
            [&](const Scale& c) { ready.set_scale(c.scale); },
        },
        call);
  }
}

void PendingWebview::drop_scripts() {
  std::erase_if(calls_, [](const auto& call) { return std::holds_alternative<Eval>(call); });
}

}  // namespace appshell::win32
