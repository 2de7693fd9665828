#pragma once
// The application: built from a Builder (plugins, state, the command handler, the set-up
// step) and the application description, then run on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "appshell/context.hpp"
#include "appshell/invoke.hpp"
#include "appshell/json.hpp"
#include "appshell/monitor.hpp"
#include "appshell/plugin.hpp"
#include "appshell/result.hpp"
#include "appshell/run_event.hpp"
#include "appshell/runtime.hpp"
#include "appshell/window.hpp"

namespace appshell {

class App;
namespace detail {
struct AppInner;
}

using SetupStep = std::function<Status(App&)>;
using RunCallback = std::function<void(const App&, const RunEvent&)>;

// An event for every page: its name and its payload as JSON text.
struct EmitArgs {
  std::string event;
  std::string payload_json;
};

// A cheap, copyable handle to the application.
class App {
 public:
  // The registered state of type T, or nullptr.
  template <class T>
  T* state() const {
    return static_cast<T*>(find_state(typeid(T)));
  }

  // Registers one value of type T, made from `args`, after the build has begun: a plugin's
  // set-up keeps what it made for the rest of the run. A second value of a type is refused.
  template <class T, class... Args>
  Status manage(Args&&... args) const {
    return manage_erased(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
  }

  const AppContext& context() const;
  std::optional<WebviewWindow> get_webview_window(std::string_view label) const;

  Result<std::optional<Monitor>> primary_monitor() const;
  Result<std::vector<Monitor>> available_monitors() const;

  // Delivers the event to every page listener of it.
  Status emit(const EmitArgs& args) const;
  Status emit(std::string_view event, const Json& payload) const;

  // Ends the event loop; the exit event and the clean-up follow, then the process ends.
  void exit(int code) const;
  // The shell's clean-up before exit (tray icons removed, windows gone), without ending.
  void cleanup_before_exit() const;
  // Ends the process at once with `code` (after whatever clean-up the caller ran).
  [[noreturn]] void end_process(int code) const;

  // Enters the event loop on this thread. On a real runtime it returns only with a fatal
  // error (the set-up step failed); the process otherwise ends from the loop.
  Status run(RunCallback callback) const;

  // Runs on the main thread, from the loop.
  void post(std::function<void()> task) const;
  // The same from any thread, without holding the application: a worker keeps this rather
  // than an App, so that the application always ends on the main thread. Work handed in
  // after the application is gone is dropped.
  using MainThreadPost = std::function<void(std::function<void()> task)>;
  MainThreadPost main_thread_poster() const;

  // Opens an address in the user's default browser (the link opener's way out).
  Status open_url(std::string_view url) const;

 private:
  friend struct detail::AppInner;
  friend class Builder;
  friend class TrayIcon;
  friend class WebviewWindow;
  friend class WebviewWindowBuilder;
  friend class TrayIconBuilder;
  friend struct MenuItem;
  friend struct Menu;
  explicit App(std::shared_ptr<detail::AppInner> inner) : inner_(std::move(inner)) {}
  void* find_state(std::type_index type) const;
  Status manage_erased(std::type_index type, std::shared_ptr<void> value) const;
  std::shared_ptr<detail::AppInner> inner_;
};

class Builder {
 public:
  explicit Builder(std::unique_ptr<Runtime> runtime);
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  ~Builder();
  Builder(Builder&&) noexcept;
  Builder& operator=(Builder&&) noexcept;

  // Plugins keep their registration order; a reserved or repeated name is refused.
  Status plugin(Plugin plugin);

  // Registers one value of type T, made from `args`. A second value of a type is refused.
  template <class T, class... Args>
  Status manage(Args&&... args) {
    return manage_erased(typeid(T), std::make_shared<T>(std::forward<Args>(args)...));
  }

  void invoke_handler(CommandHandler handler);
  void setup(SetupStep step);

  // Builds the application: the shell's own plugins, then each plugin's set-up in order.
  Result<App> build(AppContext context) &&;

 private:
  Status manage_erased(std::type_index type, std::shared_ptr<void> value);
  std::shared_ptr<detail::AppInner> inner_;
};

}  // namespace appshell
