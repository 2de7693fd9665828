/*
 * Implements the App handle as a thin view over a shared AppInner, together with AppInner's
 * reactions to the runtime's callbacks. App's calls either read or change the inner state (managed
 * values, windows, listeners) or pass straight to the runtime. The runtime calls back into
 * AppInner for readiness, the end of the loop, and tray, menu, window and document events. Events
 * from the program and from pages both go through deliver_event, which evaluates a callback script
 * in each listening window. run stores the run callback before handing control to the runtime, so
 * that ready and loop_ended_with can report to it.
 */
#include "core/app_inner.hpp"

#include "appshell/app.hpp"
#include "core/page_messages.hpp"

namespace appshell {

using detail::AppInner;

// --- App -----------------------------------------------------------------------------

void* App::find_state(std::type_index type) const {
  // Returns a raw pointer to the object owned by the map's shared_ptr, or null when no value of
  // that type was managed; the caller casts it back to the type it asked for.
  auto it = inner_->state.find(type);
  return it == inner_->state.end() ? nullptr : it->second.get();
}

// Each type can be managed once: a second call for the same type fails with AlreadyExists and
// leaves the first value in place.
Status App::manage_erased(std::type_index type, std::shared_ptr<void> value) const {
  if (inner_->state.contains(type)) {
    return make_error(ErrorKind::AlreadyExists, std::string("state of this type is already managed: ") + type.name());
  }
  inner_->state.emplace(type, std::move(value));
  return {};
}

// Only an App made by Builder::build has a context, and this dereferences the optional without
// checking it.
const AppContext& App::context() const { return *inner_->context; }

// The handle holds only the label and the shared inner state, so one is made only while a window
// of that label exists; a later window_destroyed can still remove it.
std::optional<WebviewWindow> App::get_webview_window(std::string_view label) const {
  if (!inner_->windows.contains(label)) return std::nullopt;
  return WebviewWindow(inner_, std::string(label));
}

Result<std::optional<Monitor>> App::primary_monitor() const { return inner_->runtime->primary_monitor(); }
Result<std::vector<Monitor>> App::available_monitors() const { return inner_->runtime->available_monitors(); }

Status App::emit(const EmitArgs& args) const {
  // With exceptions off, malformed text yields a discarded value rather than a throw, and that
  // becomes an InvalidInput error naming the event.
  Json payload = Json::parse(args.payload_json, nullptr, false);
  if (payload.is_discarded()) return make_error(ErrorKind::InvalidInput, "event payload is not JSON: " + args.event);
  // No target means a broadcast: every listener of the event hears it, and so does the emit
  // observer.
  return inner_->deliver_event(args.event, payload, std::nullopt);
}

Status App::emit(std::string_view event, const Json& payload) const {
  return inner_->deliver_event(event, payload, std::nullopt);
}

void App::exit(int code) const { inner_->runtime->request_exit(code); }
void App::cleanup_before_exit() const { inner_->cleanup(); }
void App::end_process(int code) const {
  inner_->runtime->end_process(code);
  // Not reached: a runtime's end_process never returns. The compiler cannot know that of a
  // virtual call, and a caller must not go on if one ever did.
  end_with_fatal_report("the runtime's end_process returned");
}
void App::post(std::function<void()> task) const {
  // The runtime runs it from its loop's window procedure: nothing may unwind out of it.
  inner_->runtime->post([task = std::move(task)] { run_guarded("a posted task", task); });
}
// The function holds the post channel, not the app. AppInner's destructor nulls channel->runtime
// under the same mutex, so a call from another thread after that drops its task instead of
// reaching a gone runtime.
App::MainThreadPost App::main_thread_poster() const {
  std::shared_ptr<detail::PostChannel> channel = inner_->post_channel;
  return [channel](std::function<void()> task) {
    std::lock_guard lock(channel->mutex);
    if (channel->runtime) channel->runtime->post([task = std::move(task)] { run_guarded("a posted task", task); });
  };
}
Status App::open_url(std::string_view url) const { return inner_->runtime->open_url(url); }

// The callback must be stored before run, because the runtime calls on_ready and on_loop_ended
// from inside run, and those read run_callback.
Status App::run(RunCallback callback) const {
  inner_->run_callback = std::move(callback);
  return inner_->runtime->run(*inner_);
}

// --- the state behind it -------------------------------------------------------------

namespace detail {

// dynamic_cast checks that what the runtime was given really is an AppInner; for anything else no
// observer is set and the answer is false.
bool observe_emits(RuntimeEvents& shell, EmitObserver observer) {
  auto* inner = dynamic_cast<AppInner*>(&shell);
  if (!inner) return false;
  inner->emit_observer = std::move(observer);
  return true;
}

NativeWindow* AppInner::window(std::string_view label) {
  auto it = windows.find(label);
  return it == windows.end() ? nullptr : it->second.native.get();
}

// Global page API scripts come first, and only when the setting is on and the context has them;
// then each plugin's scripts follow in registration order. The views point into context and
// plugins and stay valid only while those are unchanged.
std::vector<std::string_view> AppInner::page_scripts() const {
  std::vector<std::string_view> scripts;
  if (context->settings.global_page_api && context->global_page_scripts) {
    scripts = *context->global_page_scripts;
  }
  for (const Plugin& plugin : plugins) {
    scripts.insert(scripts.end(), plugin.page_scripts.begin(), plugin.page_scripts.end());
  }
  return scripts;
}

// A target limits delivery to listeners registered from the window of that label: target "main"
// skips a "settings" listener of the same event.
Status AppInner::deliver_event(std::string_view event, const Json& payload, std::optional<std::string_view> target) {
  if (!is_valid_event_name(event))
    return make_error(ErrorKind::InvalidInput, "invalid event name: " + std::string(event));
  // Only broadcasts reach the observer; a targeted delivery does not.
  if (!target && emit_observer) emit_observer(event, payload.dump());
  for (const Listener& l : listeners) {
    if (l.event != event) continue;
    if (target && l.window_label != *target) continue;
    // A listener whose window label has no entry any more gets nothing.
    if (NativeWindow* w = window(l.window_label)) {
      // A window that cannot take the script (its web view failed) misses the event; the
      // other listeners still hear it, and the emitter has nothing to do about it.
      (void)w->eval(event_script(l.handler, event, l.id, payload));
    }
  }
  return {};
}

// A second on_ready returns success and does nothing. Configured windows are built first, then
// run_callback gets Ready, then the setup step runs. The first window that fails to build returns
// its error, so later windows, Ready and setup never run, and because setup_done is already set,
// none of it is retried.
Status AppInner::ready() {
  if (setup_done) return {};
  setup_done = true;
  App app = handle();
  for (const WindowConfig& config : context->settings.windows) {
    if (auto built = WebviewWindowBuilder(app, config.label, config.url).build(); !built) return built.error();
  }
  if (run_callback) run_callback(app, RunEvent{RunEvent::Kind::Ready, 0});
  if (setup_step) {
    if (Status s = setup_step(app); !s) {
      Error error = std::move(s).error();  // its kind and system code go on
      error.description = "Failed to setup app: error encountered during setup hook: " + error.description;
      return error;
    }
  }
  return {};
}

// The exit event goes first to each plugin's on_event in order, then to the run callback, and only
// then are the trays removed; loop_ended makes any later call a no-op.
void AppInner::loop_ended_with(int code) {
  if (loop_ended) return;
  loop_ended = true;
  App app = handle();
  const RunEvent exit_event{RunEvent::Kind::Exit, code};
  for (const Plugin& plugin : plugins) {
    if (plugin.on_event) plugin.on_event(app, exit_event);
  }
  if (run_callback) run_callback(app, exit_event);
  cleanup();
}

void AppInner::cleanup() {
  // Each tray is removed from the runtime and then the handlers are forgotten, so a second cleanup
  // finds nothing to remove.
  for (const auto& [id, handler] : trays) runtime->remove_tray(id);
  trays.clear();
}

void AppInner::tray_event(std::string_view tray_id, const TrayIconEvent& event) {
  auto it = trays.find(tray_id);
  // A tray registered with an empty handler ignores its events.
  if (it == trays.end() || !it->second) return;
  auto handler = it->second;  // a handler may remove its own tray icon
  handler(TrayIcon(shared_from_this(), std::string(tray_id)), event);
}

void AppInner::menu_event(const MenuEvent& event) {
  App app = handle();
  // The copy lets a handler add or remove menu handlers without disturbing this loop; changes take
  // effect from the next event.
  auto handlers = menu_handlers;
  for (const auto& h : handlers) h(app, event);
}

void AppInner::window_destroyed(std::string_view label) {
  auto it = windows.find(label);
  if (it == windows.end()) return;
  // Erasing the entry destroys its NativeWindow, and the window's listeners go too, so no later
  // event looks for that label.
  windows.erase(it);
  std::erase_if(listeners, [&](const Listener& l) { return l.window_label == label; });
  // Closing the last window asks the loop to exit with code 0, unless the loop has already ended.
  if (windows.empty() && !loop_ended) runtime->request_exit(0);
}

void AppInner::document_replaced(std::string_view label) {
  auto it = windows.find(label);
  if (it == windows.end()) return;
  // A fresh number means answers to calls from the old page no longer match this window; the old
  // page's listeners are dropped because its handlers are gone.
  it->second.document = next_document++;
  std::erase_if(listeners, [&](const Listener& l) { return l.window_label == label; });
}

std::optional<ServedAsset> AppInner::asset_request(std::string_view path) {
  // No context (not built yet) or no embedded assets means no file is served.
  if (!context || !context->assets) return std::nullopt;
  return resolve_asset_request(path, *context->assets, context->settings.content_security_policy);
}

}  // namespace detail
}  // namespace appshell
