#pragma once
// The test side of the stand-in loader (see protocol.md): listens on loopback, takes the
// DLL's connection, records every op in order, answers what it is told to, and raises the
// page's events. For Windows tests that host the engine (or the DLL) in their own process,
// or start a program that does.

#include <windows.h>
#include <winsock2.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace quenloft::testing {

class StandinController {
 public:
  using Json = nlohmann::json;
  using Predicate = std::function<bool(const Json& op)>;
  static constexpr std::chrono::milliseconds kWait{10000};

  // Listens on 127.0.0.1 at a free port and puts it in this process's QUENLOFT_STANDIN_PORT.
  StandinController();
  // Closes the connection and takes the variable away again.
  ~StandinController();
  StandinController(const StandinController&) = delete;
  StandinController& operator=(const StandinController&) = delete;

  bool listening() const { return port_ != 0; }
  // The variable's value, for the environment of a child process.
  std::string port() const { return std::to_string(port_); }

  // How ops that expect a reply are answered when they come: with these fields (the reply's
  // id is added), or not at all (`std::nullopt`) so that the test answers by hand. By
  // default every call succeeds; add_script gets the ids "script-1", "script-2", ….
  void set_answer(const std::string& op, std::optional<Json> fields);
  // Answers one op by hand with {"reply": its id, ...fields}.
  void reply(const Json& op, Json fields);

  // Every op received so far, in order.
  std::vector<Json> ops() const;
  // The first op (by order of arrival) that satisfies `want`, waiting for it while this
  // thread's Windows messages are pumped (the DLL completes calls through them).
  std::optional<Json> wait_for(const Predicate& want, std::chrono::milliseconds timeout = kWait);
  std::optional<Json> wait_for_op(const std::string& op, std::chrono::milliseconds timeout = kWait);
  // Pumps this thread's messages until `done` holds or the time is up; true when it held.
  static bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = kWait);
  // True once the DLL's side has ended (or the test closed the connection).
  bool disconnected() const;

  // Events, raised by the DLL on its UI thread; those that the DLL answers return its
  // answer (a resource_response, navigation_decision or new_window_decision op).
  void send_event(const Json& event);
  void web_message(int view, const std::string& source, const std::string& message);
  void web_message_json(int view, const std::string& source, const Json& message);
  std::optional<Json> resource_request(int view, const std::string& uri, const std::string& method = "GET");
  std::optional<Json> navigation_starting(int view, const std::string& uri, bool user_initiated = false);
  std::optional<Json> frame_navigation_starting(int view, const std::string& uri);
  void navigation_completed(int view, bool success = true);
  std::optional<Json> new_window(int view, const std::string& uri);
  void process_failed(int view, int kind);

  // Ends the connection from this side, as a browser that goes away would.
  void close();

  // A resource_response's body, decoded from Base64 (nullopt when it is not valid Base64).
  static std::optional<std::string> decode_body(const Json& response);

 private:
  void serve();
  void receive(const std::string& line);
  void write(const Json& message);
  std::optional<Json> raise_and_wait(Json event, const char* answer_op);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread server_;

  mutable std::mutex mutex_;
  SOCKET connection_ = INVALID_SOCKET;
  bool ended_ = false;
  std::vector<Json> ops_;
  std::map<std::string, std::optional<Json>> answers_;
  int scripts_ = 0;
  std::int64_t requests_ = 0;
  std::mutex write_mutex_;
};

}  // namespace quenloft::testing
