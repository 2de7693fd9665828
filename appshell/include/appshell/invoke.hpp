#pragma once
// A page's command call as the shell hands it to a command handler or a plugin.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/access.hpp"
#include "appshell/json.hpp"
#include "appshell/window.hpp"

namespace appshell {

// The answer channel back to the calling page. Answers at most once; later answers, and
// answers to a page that is gone, are dropped.
class InvokeResolver {
 public:
  using Send = std::function<void(bool ok, const Json& value)>;
  explicit InvokeResolver(Send send) : send_(std::make_shared<Send>(std::move(send))) {}

  void resolve(const Json& value) const { answer(true, value); }
  void reject(std::string_view text) const { answer(false, Json(std::string(text))); }
  bool answered() const { return !send_ || !*send_; }

 private:
  void answer(bool ok, const Json& value) const {
    if (!send_ || !*send_) return;
    auto send = std::move(*send_);
    *send_ = nullptr;
    send(ok, value);
  }
  std::shared_ptr<Send> send_;
};

struct Invoke {
  WebviewWindow webview;  // the calling page's web view (and window: one web view per window)
  std::string command;
  Json payload;
  InvokeResolver resolver;
  std::vector<const AccessGrant*> acl;  // the grants that admitted the call (none for own commands)
};

// The program's command handler: true when it knew the command (and answered it).
using CommandHandler = std::function<bool(Invoke)>;

// The shell's own rejection when a command's injected state is not registered.
std::string missing_state_error(std::string_view key, std::string_view command);

// The shell's rejection for a command name no handler knows.
std::string command_not_found(std::string_view command);

}  // namespace appshell
