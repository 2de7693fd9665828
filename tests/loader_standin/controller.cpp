/*
 * A loopback TCP controller for tests: it listens on a port the system picks, publishes that port
 * in QUENLOFT_STANDIN_PORT, and runs a server thread that accepts one connection and splits what
 * arrives into newline-ended JSON ops. Each op is recorded, and an op carrying an id is answered
 * from a per-op table of reply fields. The test thread raises events through write and waits for
 * recorded ops with wait_for, which pumps that thread's messages while it waits. mutex_ guards the
 * ops, the answers, the connection handle and the stop flag, and write_mutex_ keeps a send from
 * overlapping the server thread's final close.
 */
#include "controller.hpp"

#include <wincrypt.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <set>

namespace quenloft::testing {
namespace {

constexpr wchar_t kPortVariable[] = L"QUENLOFT_STANDIN_PORT";

// Whether `socket` has something to read within `ms`, so that the server thread can look at
// its stop flag between waits instead of blocking where nothing wakes it.
bool readable(SOCKET socket, long ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  // Winsock ignores select's first argument, and the wait is in microseconds: 20 ms becomes {0,
  // 20000}.
  timeval wait{0, ms * 1000};
  return select(0, &set, nullptr, nullptr, &wait) > 0;
}

}  // namespace

StandinController::StandinController() {
  WSADATA data;
  // Every early return here leaves no server thread and publishes no port.
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname reads back into `address`.
  address.sin_port = 0;
  int length = sizeof address;
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  // This sets the variable in this process's environment, where Connection::for_current_port reads
  // it.
  SetEnvironmentVariableW(kPortVariable, std::to_wstring(port_).c_str());
  // These are the default answers, each with hr 0. An op missing from this table, or set to
  // nullopt through set_answer, gets no reply, so the caller's request stays pending until the
  // test calls reply itself.
  answers_ = {{"create_environment", Json{{"hr", 0}}},
              {"create_controller", Json{{"hr", 0}}},
              {"add_script", Json{{"hr", 0}}},
              {"execute_script", Json{{"hr", 0}, {"result", "null"}}}};
  // The thread starts last because serve reads listener_ and answers_.
  server_ = std::thread([this] { serve(); });
}

StandinController::~StandinController() {
  // close only raises the flag; the server thread notices it within one 20 ms wait, closes the
  // accepted socket and returns, so the join cannot hang.
  close();
  if (server_.joinable()) server_.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  // A null value removes the variable, so later connections find no port.
  SetEnvironmentVariableW(kPortVariable, nullptr);
  WSACleanup();
}

void StandinController::serve() {
  // One connection: the DLL makes one per port.
  auto accepted = INVALID_SOCKET;
  // accept is only called once select says it will not block, which keeps the stop flag checked
  // every 20 ms even if nothing ever connects.
  while (accepted == INVALID_SOCKET) {
    if (disconnected()) return;
    if (readable(listener_, 20)) accepted = accept(listener_, nullptr, nullptr);
  }
  {
    std::lock_guard lock(mutex_);
    // Publishing the socket under mutex_ lets write on the test thread start sending.
    connection_ = accepted;
  }
  std::string pending;
  char buffer[16384];
  while (!disconnected()) {
    if (!readable(accepted, 20)) continue;
    const int got = recv(accepted, buffer, sizeof buffer, 0);
    // 0 means the peer closed its side and a negative value is an error; either one ends serving.
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    // With "a\nb" buffered, receive gets "a" and "b" stays in `pending` until its newline arrives.
    for (std::size_t newline = 0; (newline = pending.find('\n')) != std::string::npos;) {
      receive(pending.substr(0, newline));
      pending.erase(0, newline + 1);
    }
  }
  {
    std::lock_guard lock(mutex_);
    // Setting ended_ here too makes disconnected() true once the peer has gone.
    ended_ = true;
    connection_ = INVALID_SOCKET;
  }
  // write holds write_mutex_ for its whole send, so this waits for any send in progress; a later
  // write then sees INVALID_SOCKET in connection_ rather than a closed handle.
  std::lock_guard lock(write_mutex_);
  shutdown(accepted, SD_BOTH);
  closesocket(accepted);
}

void StandinController::receive(const std::string& line) {
  // With exceptions disabled, bad JSON parses to a discarded value, which fails the object check.
  Json op = Json::parse(line, nullptr, false);
  if (!op.is_object()) {
    std::fprintf(stderr, "stand-in controller: not a JSON object: %s\n", line.c_str());
    return;
  }
  // Recorded all the same; the note tells a reader of a failed test that the DLL and this
  // controller disagree about the protocol.
  static const std::set<std::string> known = {"hello",
                                              "create_environment",
                                              "create_controller",
                                              "add_script",
                                              "remove_script",
                                              "navigate",
                                              "navigate_to_string",
                                              "reload",
                                              "execute_script",
                                              "add_resource_filter",
                                              "remove_resource_filter",
                                              "post_web_message",
                                              "set_visible",
                                              "set_bounds",
                                              "set_scale",
                                              "set_background",
                                              "move_focus",
                                              "setting",
                                              "add_handler",
                                              "remove_handler",
                                              "close",
                                              "resource_response",
                                              "navigation_decision",
                                              "new_window_decision"};
  // An unknown op is still recorded below, and it is still answered if the table has an entry for
  // it.
  if (!known.contains(op.value("op", ""))) std::fprintf(stderr, "stand-in controller: unknown op: %s\n", line.c_str());
  std::optional<Json> answer;
  {
    std::lock_guard lock(mutex_);
    ops_.push_back(op);
    // Only ops with an id expect a reply; "hello" is sent without one.
    if (op.contains("id")) {
      const auto policy = answers_.find(op.value("op", ""));
      // An entry holding nullopt means the op is deliberately left unanswered.
      if (policy != answers_.end() && policy->second) {
        answer = *policy->second;
        // Each add_script reply gets a distinct id, "script-1", "script-2" and so on, unless the
        // test's answer already fixed one.
        if (op["op"] == "add_script" && !answer->contains("script_id")) {
          (*answer)["script_id"] = "script-" + std::to_string(++scripts_);
        }
      }
    }
  }
  // The reply is sent after mutex_ is released, because write takes write_mutex_ before mutex_ and
  // holding mutex_ here would take the two locks in the opposite order.
  if (answer) reply(op, std::move(*answer));
}

void StandinController::write(const Json& message) {
  const std::string line = message.dump() + "\n";
  std::lock_guard lock(write_mutex_);
  SOCKET socket = 0;
  {
    std::lock_guard state(mutex_);
    socket = connection_;
  }
  // Before a connection exists or after it ends, the message is dropped.
  if (socket == INVALID_SOCKET) return;
  std::size_t done = 0;
  while (done < line.size()) {
    const int sent = send(socket, line.data() + done, static_cast<int>(line.size() - done), 0);
    if (sent <= 0) return;
    done += static_cast<std::size_t>(sent);
  }
}

void StandinController::set_answer(const std::string& op, std::optional<Json> fields) {
  std::lock_guard lock(mutex_);
  answers_[op] = std::move(fields);
}

void StandinController::reply(const Json& op, Json fields) {
  // The op's id comes back as "reply", which the connection matches against its pending requests.
  fields["reply"] = op.at("id");
  write(fields);
}

std::vector<StandinController::Json> StandinController::ops() const {
  std::lock_guard lock(mutex_);
  return ops_;
}

bool StandinController::disconnected() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

// The calling thread's queued messages are dispatched before each check of `done`, so work posted
// to that thread runs while the test waits. The function returns false once `timeout` has passed
// without `done`.
bool StandinController::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // The 5 ms wait ends early as soon as any input reaches this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

std::optional<StandinController::Json> StandinController::wait_for(const Predicate& want,
                                                                   std::chrono::milliseconds timeout) {
  std::optional<Json> found;
  pump_until(
      [&] {
        std::lock_guard lock(mutex_);
        // The scan starts from the first recorded op, so an op that arrived before the call also
        // counts, and the earliest match is returned.
        for (const Json& op : ops_) {
          if (want(op)) {
            found = op;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

std::optional<StandinController::Json> StandinController::wait_for_op(const std::string& op,
                                                                      std::chrono::milliseconds timeout) {
  return wait_for([&](const Json& o) { return o.value("op", "") == op; }, timeout);
}

void StandinController::send_event(const Json& event) { write(event); }

void StandinController::web_message(int view, const std::string& source, const std::string& message) {
  send_event({{"event", "web_message"}, {"view", view}, {"source", source}, {"message", message}});
}

void StandinController::web_message_json(int view, const std::string& source, const Json& message) {
  send_event({{"event", "web_message"}, {"view", view}, {"source", source}, {"json", message}});
}

std::optional<StandinController::Json> StandinController::raise_and_wait(Json event, const char* answer_op) {
  std::int64_t request = 0;
  {
    std::lock_guard lock(mutex_);
    // Each event gets a new request number, and only an answer op echoing that number matches. A
    // decision left over from an earlier event is therefore never taken for this one.
    request = ++requests_;
  }
  event["request"] = request;
  send_event(event);
  return wait_for(
      [&](const Json& op) { return op.value("op", "") == answer_op && op.value("request", Json()) == request; });
}

std::optional<StandinController::Json> StandinController::resource_request(int view, const std::string& uri,
                                                                           const std::string& method) {
  return raise_and_wait({{"event", "resource_request"}, {"view", view}, {"uri", uri}, {"method", method}},
                        "resource_response");
}

std::optional<StandinController::Json> StandinController::navigation_starting(int view, const std::string& uri,
                                                                              bool user_initiated) {
  return raise_and_wait(
      {{"event", "navigation_starting"}, {"view", view}, {"uri", uri}, {"user_initiated", user_initiated}},
      "navigation_decision");
}

std::optional<StandinController::Json> StandinController::frame_navigation_starting(int view, const std::string& uri) {
  return raise_and_wait({{"event", "frame_navigation_starting"}, {"view", view}, {"uri", uri}}, "navigation_decision");
}

void StandinController::navigation_completed(int view, bool success) {
  send_event({{"event", "navigation_completed"}, {"view", view}, {"success", success}});
}

std::optional<StandinController::Json> StandinController::new_window(int view, const std::string& uri) {
  return raise_and_wait({{"event", "new_window"}, {"view", view}, {"uri", uri}}, "new_window_decision");
}

void StandinController::process_failed(int view, int kind) {
  send_event({{"event", "process_failed"}, {"view", view}, {"kind", kind}});
}

void StandinController::close() {
  std::lock_guard lock(mutex_);
  // The server thread sees the flag within one wait, then shuts the socket and closes it.
  ended_ = true;
}

std::optional<std::string> StandinController::decode_body(const Json& response) {
  const std::string text = response.value("body", "");
  // A missing or empty body decodes to an empty string; nullopt means the text is not valid
  // base64.
  if (text.empty()) return std::string();
  // The first call only measures the decoded size, and the second fills `bytes` and sets `size` to
  // the count actually written.
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size, nullptr,
                            nullptr)) {
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            reinterpret_cast<BYTE*>(bytes.data()), &size, nullptr, nullptr)) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace quenloft::testing
