#pragma once
// The one loopback connection to the controller that all environments and views made while
// QUENLOFT_STANDIN_PORT names the same port share. Ops go out from the UI thread (writes are
// serialised all the same); a reader thread takes the controller's lines and hands each to
// the UI thread, where replies complete pending calls and events reach their view.

#include <windows.h>
#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "appshell/result.hpp"
#include "ui_thread_queue.hpp"

namespace quenloft::standin {

// What a view does with what the controller sends it.
class EventSink {
 public:
  virtual void raise_event(const nlohmann::json& event) = 0;
  // Once, when the connection ends while the view is live.
  virtual void connection_ended() = 0;

 protected:
  ~EventSink() = default;
};

// The HRESULT a completion gets when the connection is gone.
inline constexpr HRESULT kConnectionGone = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

HRESULT hresult_of(const nlohmann::json& reply);

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using ReplyHandler = std::function<void(const nlohmann::json& reply)>;

  // The live connection for the port in QUENLOFT_STANDIN_PORT, made (and greeted) on first
  // use; called on the UI thread.
  static appshell::Result<std::shared_ptr<Connection>> for_current_port();
  // The port in QUENLOFT_STANDIN_PORT, if it holds one.
  static bool port_is_set();

  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool on_ui_thread() const { return queue_.on_ui_thread(); }
  bool alive() const { return alive_; }

  // Nothing is sent once the connection has ended.
  void send(const nlohmann::json& op);
  // Sends `op` with a fresh id; `on_reply` runs later on the UI thread with the reply, or
  // with {"hr": kConnectionGone} if the connection ends (or has ended) first.
  void request(nlohmann::json op, ReplyHandler on_reply);
  // Runs `work` later on the UI thread.
  void later(std::function<void()> work);

  int next_view_number() { return ++last_view_; }
  std::int64_t next_token() { return ++last_token_; }
  void attach_view(int view, EventSink* sink) { views_[view] = sink; }
  void detach_view(int view) { views_.erase(view); }

 private:
  struct Socket;
  Connection(std::shared_ptr<Socket> socket, int port);
  void start_reader();
  void receive(const std::string& line);
  void end();

  std::shared_ptr<Socket> socket_;
  int port_ = 0;
  UiThreadQueue queue_;
  // Read by a release on any thread; set on the UI thread.
  std::atomic<bool> alive_{true};
  std::int64_t last_id_ = 0;
  int last_view_ = 0;
  std::int64_t last_token_ = 0;
  std::map<std::int64_t, ReplyHandler> pending_;
  std::map<int, EventSink*> views_;
};

}  // namespace quenloft::standin
