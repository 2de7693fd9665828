#include "connection.hpp"

#include <ws2tcpip.h>

#include <charconv>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "appshell/win32/wide_text.hpp"

namespace quenloft::standin {
namespace {

using nlohmann::json;

std::string port_variable() {
  wchar_t buffer[32] = {};
  const DWORD length = GetEnvironmentVariableW(L"QUENLOFT_STANDIN_PORT", buffer, 32);
  if (length == 0 || length >= 32) return {};
  return appshell::win32::from_wide(std::wstring_view(buffer, length));
}

int parse_port(const std::string& text) {
  int port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc() || end != text.data() + text.size() || port <= 0 || port > 65535) return 0;
  return port;
}

bool start_winsock() {
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

// The reader thread runs code of this module until its socket ends, so the module must
// stay loaded even if the program frees it.
void pin_this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&pin_this_module), &module);
}

std::string exe_path() {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return appshell::win32::from_wide(std::wstring_view(buffer.data(), length));
}

std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}
std::map<int, std::weak_ptr<Connection>>& registry() {
  static std::map<int, std::weak_ptr<Connection>> connections;
  return connections;
}

}  // namespace

// The socket is closed by whoever lets go of it last: the reader, once its recv has returned,
// so that the handle cannot be reused under a reader that is still blocked on it. The
// connection only shuts it down, which ends the controller's side and with it the recv.
struct Connection::Socket {
  SOCKET handle = INVALID_SOCKET;
  std::mutex write_mutex;
  Socket() = default;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (handle != INVALID_SOCKET) closesocket(handle);
  }
  bool write(const std::string& line) {
    std::lock_guard lock(write_mutex);
    std::size_t done = 0;
    while (done < line.size()) {
      const int sent = ::send(handle, line.data() + done, static_cast<int>(line.size() - done), 0);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }
};

HRESULT hresult_of(const json& reply) {
  const auto it = reply.find("hr");
  if (it == reply.end() || !it->is_number_integer()) return E_FAIL;
  // Either a signed 32-bit integer or its unsigned reading.
  return static_cast<HRESULT>(static_cast<std::uint32_t>(it->get<std::int64_t>()));
}

bool Connection::port_is_set() { return parse_port(port_variable()) != 0; }

appshell::Result<std::shared_ptr<Connection>> Connection::for_current_port() {
  const int port = parse_port(port_variable());
  if (port == 0) return appshell::make_error("QUENLOFT_STANDIN_PORT holds no port");
  std::lock_guard lock(registry_mutex());
  if (auto existing = registry()[port].lock(); existing && existing->alive()) return existing;

  if (!start_winsock()) return appshell::make_error("WSAStartup failed");
  auto socket = std::make_shared<Socket>();
  socket->handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket->handle == INVALID_SOCKET) return appshell::make_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<u_short>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket->handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return appshell::make_error("the controller refused the connection");
  }
  // Lines are small and answered one by one: send them at once.
  BOOL no_delay = TRUE;
  setsockopt(socket->handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&no_delay), sizeof no_delay);

  std::shared_ptr<Connection> connection(new Connection(std::move(socket), port));
  if (!connection->queue_.ok()) return appshell::make_error("no message window for the UI thread");
  pin_this_module();
  connection->send({{"op", "hello"}, {"view", 0}, {"pid", GetCurrentProcessId()}, {"exe", exe_path()}});
  connection->start_reader();
  registry()[port] = connection;
  return connection;
}

Connection::Connection(std::shared_ptr<Socket> socket, int port) : socket_(std::move(socket)), port_(port) {}

Connection::~Connection() {
  if (alive_) shutdown(socket_->handle, SD_BOTH);
}

void Connection::start_reader() {
  // Detached: nothing waits for it, so it never holds up the program's exit.
  std::thread([socket = socket_, self = weak_from_this()] {
    std::string pending;
    char buffer[16384];
    for (;;) {
      const int got = recv(socket->handle, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t newline = 0; (newline = pending.find('\n')) != std::string::npos;) {
        std::string line = pending.substr(0, newline);
        pending.erase(0, newline + 1);
        auto connection = self.lock();
        if (!connection) return;
        connection->queue_.post([self, line = std::move(line)] {
          if (auto live = self.lock()) live->receive(line);
        });
      }
    }
    if (auto connection = self.lock()) {
      connection->queue_.post([self] {
        if (auto live = self.lock()) live->end();
      });
    }
  }).detach();
}

void Connection::send(const json& op) {
  if (!alive_) return;
  // A failed write ends the connection later, never inside the engine's own call.
  if (!socket_->write(op.dump(-1, ' ', false, json::error_handler_t::replace) + "\n")) later([this] { end(); });
}

void Connection::request(json op, ReplyHandler on_reply) {
  if (!alive_) {
    later([on_reply = std::move(on_reply)] { on_reply({{"hr", kConnectionGone}}); });
    return;
  }
  const std::int64_t id = ++last_id_;
  op["id"] = id;
  pending_[id] = std::move(on_reply);
  send(op);
}

void Connection::later(std::function<void()> work) {
  // The work may let go of the last reference to the connection: it is held while it runs.
  queue_.post([self = weak_from_this(), work = std::move(work)] {
    if (const auto live = self.lock()) work();
  });
}

void Connection::receive(const std::string& line) {
  if (!alive_) return;
  const json message = json::parse(line, nullptr, false);
  if (!message.is_object()) return;
  if (const auto reply = message.find("reply"); reply != message.end() && reply->is_number_integer()) {
    const auto it = pending_.find(reply->get<std::int64_t>());
    if (it == pending_.end()) return;
    ReplyHandler handler = std::move(it->second);
    pending_.erase(it);
    handler(message);
    return;
  }
  if (!message.contains("event")) return;
  const auto view = message.find("view");
  if (view == message.end() || !view->is_number_integer()) return;
  const auto sink = views_.find(view->get<int>());
  if (sink == views_.end()) return;
  // Keeps this connection alive while the view's handlers run (they may release everything).
  const auto keep = shared_from_this();
  sink->second->raise_event(message);
}

void Connection::end() {
  if (!alive_) return;
  alive_ = false;
  shutdown(socket_->handle, SD_BOTH);
  const auto keep = shared_from_this();
  // Copies: a view's handler may close it (or another) while this runs.
  auto views = views_;
  for (const auto& [number, sink] : views) {
    if (views_.contains(number)) sink->connection_ended();
  }
  auto pending = std::move(pending_);
  pending_.clear();
  for (auto& [id, handler] : pending) handler({{"hr", kConnectionGone}});
}

}  // namespace quenloft::standin
