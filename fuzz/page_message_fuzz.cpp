// Fuzzes what a page can send: each input is read as one message by the reader, then its
// lines are sent as messages, by turns from two windows, through the whole route of an app
// on the mock runtime. Beyond the sanitizers, it checks what the format promises: a call
// read has a command and two different ids, and reads back the same when written again; a
// message that is not read leaves everything as it was; an answer lands only in the page
// that called.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/app.hpp"
#include "appshell/mock.hpp"
#include "core/page_messages.hpp"

namespace appshell {
namespace {

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "page message fuzz: %s\n", what);
  std::abort();
}

void check_reader(std::string_view text) {
  const auto call = detail::parse_page_call(text);
  if (!call) return;
  require(!call->cmd.empty(), "a call was read without a command");
  require(call->callback != call->error, "a call was read with equal ids");
  const Json again = {
      {"cmd", call->cmd}, {"callback", call->callback}, {"error", call->error}, {"payload", call->payload}};
  const auto reread = detail::parse_page_call(again.dump());
  require(reread && reread->cmd == call->cmd && reread->callback == call->callback && reread->error == call->error &&
              reread->payload == call->payload,
          "a call written again reads differently");
  (void)detail::callback_script(call->callback, call->payload);
}

// Two windows; "main" may use every event command, "other" none. The program's handler
// answers its two commands with their payload and counts the calls.
struct Route {
  MockRuntime* mock = nullptr;
  std::optional<App> app;
  std::size_t handled = 0;

  Route() {
    auto runtime = std::make_unique<MockRuntime>();
    mock = runtime.get();
    Builder builder(std::move(runtime));
    builder.invoke_handler([this](const Invoke& invoke) {
      if (invoke.command != "confirm_shutdown" && invoke.command != "cancel_shutdown") return false;
      ++handled;
      invoke.resolver.resolve(invoke.payload);
      return true;
    });
    builder.setup([](App& a) {
      for (const char* label : {"main", "other"}) {
        if (auto w = WebviewWindowBuilder(a, label, "page.html").build(); !w) return Status(w.error());
      }
      return Status{};
    });
    ResolvedAccess access;
    AccessGrant grant;
    grant.windows.push_back(WildcardPattern::parse("main").value());
    for (const char* key :
         {"plugin:event|listen", "plugin:event|unlisten", "plugin:event|emit", "plugin:event|emit_to"}) {
      access.allowed_commands[key].push_back(grant);
    }
    AppContext context;
    context.access_list = AccessList({}, std::move(access));
    auto built = std::move(builder).build(std::move(context));
    require(static_cast<bool>(built), "the app could not be built");
    app = std::move(built.value());
    require(static_cast<bool>(app->run({})), "the app could not start");
  }

  std::size_t scripts(const char* label) const { return mock->window(label)->evaluated.size(); }

  void send(const char* from, const char* to, std::string_view text) const {
    const auto call = detail::parse_page_call(text);
    const std::size_t mine = scripts(from);
    const std::size_t theirs = scripts(to);
    const std::size_t calls = handled;
    mock->page_message(from, MockRuntime::kOrigin + "/page.html", text);
    require(scripts(to) == theirs, "a call from one page changed the other");
    require(handled <= calls + 1, "one call reached the handler more than once");
    if (!call) {
      require(scripts(from) == mine && handled == calls, "a dropped message had an effect");
      return;
    }
    require(scripts(from) > mine, "a call was not answered");
    const std::string& first = mock->window(from)->evaluated[mine];
    const auto answers = [&](std::uint32_t id) {
      return first.starts_with("window.__APPSHELL_IPC__.runCallback(" + std::to_string(id) + ", ");
    };
    // Events a call emits come after its answer only when the caller listens itself;
    // "other" cannot listen, so its one script is the answer.
    if (std::string_view(from) == "other") {
      require(scripts(from) == mine + 1 && (answers(call->callback) || answers(call->error)), "the answer went astray");
    }
  }
};

}  // namespace
}  // namespace appshell

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  appshell::check_reader(input);

  appshell::Route route;
  constexpr int kMaxMessages = 16;
  std::size_t start = 0;
  for (int i = 0; i < kMaxMessages && start <= input.size(); ++i) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const bool from_main = i % 2 == 0;
    route.send(from_main ? "main" : "other", from_main ? "other" : "main", input.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
