/*
 * Keeps windows and trays in maps keyed by label and id. Each MockWindow handle finds its record
 * by label on every call, so a call on a window that is gone returns an error. Posted tasks wait
 * in a mutex-guarded deque. run drains them once after on_ready, and each driving method calls one
 * RuntimeEvents hook and then drains again. A recorded exit code stops all draining and driving.
 */
#include "appshell/mock.hpp"

#include "core/emit_observer.hpp"

namespace appshell {

class MockRuntime::MockWindow final : public NativeWindow {
 public:
  MockWindow(MockRuntime& runtime, std::string label) : runtime_(runtime), label_(std::move(label)) {}

  Status show() override {
    return with([](Window& w) { w.visible = true; });
  }
  Status hide() override {
    return with([](Window& w) { w.visible = false; });
  }
  Status set_focus() override {
    return with([](Window& w) { ++w.focus_count; });
  }
  Status eval(std::string_view script) override {
    return with([&](Window& w) { w.evaluated.emplace_back(script); });
  }
  Status close() override {
    // Destruction is posted instead of done here, so on_window_destroyed fires only when posted
    // work next runs. The task captures the runtime pointer and a copy of the label, not this
    // handle.
    runtime_.post([rt = &runtime_, label = label_] { rt->destroy(label); });
    return {};
  }
  std::optional<std::uint32_t> browser_process_id() const override {
    auto it = runtime_.windows_.find(label_);
    return it == runtime_.windows_.end() || it->second.destroyed ? std::nullopt : it->second.browser_process_id;
  }

 private:
  template <class F>
  Status with(F f) {
    auto it = runtime_.windows_.find(label_);
    // Destroyed windows stay in the map with destroyed set, so tests can still read them back;
    // this flag, not the lookup alone, marks a window as gone.
    if (it == runtime_.windows_.end() || it->second.destroyed) return make_error("window is gone: " + label_);
    f(it->second);
    return {};
  }
  MockRuntime& runtime_;
  std::string label_;
};

void MockRuntime::set_browser_process_id(std::string_view label, std::optional<std::uint32_t> id) {
  if (auto it = windows_.find(label); it != windows_.end()) it->second.browser_process_id = id;
}

void MockRuntime::set_monitors(std::optional<Monitor> primary, std::vector<Monitor> all) {
  primary_ = std::move(primary);
  monitors_ = std::move(all);
}

Status MockRuntime::run(RuntimeEvents& events) {
  events_ = &events;
  // Every emit is recorded, including those that no page listens to.
  detail::observe_emits(events, [this](std::string_view event, std::string_view payload_json) {
    emitted_.push_back({std::string(event), std::string(payload_json)});
  });
  // A failed ready clears events_, so running() stays false and the driving methods do nothing.
  if (Status s = events.on_ready(); !s) {
    events_ = nullptr;
    return s;
  }
  // Work posted during ready runs before run returns. run does not loop; later work runs when a
  // test drives an event or calls run_posted.
  run_posted();
  return {};
}

void MockRuntime::post(std::function<void()> task) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(task));
}

void MockRuntime::run_posted() {
  // Draining stops as soon as an exit code is recorded, and leftover tasks stay queued. The lock
  // is dropped before task() so a task can post more work, which runs in the same drain.
  while (!exit_code_) {
    std::function<void()> task;
    {
      std::lock_guard lock(posted_mutex_);
      if (posted_.empty()) return;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
  }
}

void MockRuntime::request_exit(int code) {
  // Only the first exit counts. on_loop_ended fires at most once, and before the code is recorded,
  // so its handlers still see a running runtime.
  if (exit_code_) return;
  if (events_ && !loop_ended_) {
    loop_ended_ = true;
    events_->on_loop_ended(code);
  }
  record_exit(code);
}

void MockRuntime::end_process(int code) {
  record_exit(code);
  throw ProcessEnd(code);
}

void MockRuntime::record_exit(int code) {
  // The first code wins: end_process(7) after request_exit(3) leaves 3 recorded, though ProcessEnd
  // carries 7.
  if (!exit_code_) exit_code_ = code;
}

Result<std::optional<Monitor>> MockRuntime::primary_monitor() {
  if (fail_primary_) return make_error("primary monitor query failed");
  return primary_;
}

Result<std::vector<Monitor>> MockRuntime::available_monitors() {
  if (fail_list_) return make_error("monitor query failed");
  return monitors_;
}

Result<std::unique_ptr<NativeWindow>> MockRuntime::create_window(const WindowSpec& spec) {
  if (fail_window_) return make_error(*fail_window_);
  Window w;
  w.spec = spec;
  w.visible = spec.visible;
  w.navigations.push_back(spec.url);
  if (spec.url.starts_with(kOrigin + "/") && events_) {
    w.page = events_->on_asset_request(std::string_view(spec.url).substr(kOrigin.size()));
  }
  // A window with a label already used replaces the earlier record, including its destroyed flag.
  windows_.insert_or_assign(spec.label, std::move(w));
  return std::unique_ptr<NativeWindow>(std::make_unique<MockWindow>(*this, spec.label));
}

Status MockRuntime::add_tray(const TraySpec& spec) {
  if (fail_tray_) return make_error(*fail_tray_);
  trays_.insert_or_assign(spec.id, Tray{spec, false});
  return {};
}

void MockRuntime::remove_tray(std::string_view id) {
  // Removal only marks the tray, so a test can still check it afterwards.
  if (auto it = trays_.find(id); it != trays_.end()) it->second.removed = true;
}

Status MockRuntime::open_url(std::string_view url) {
  opened_urls_.emplace_back(url);
  return {};
}

void MockRuntime::destroy(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end() || it->second.destroyed) return;
  it->second.destroyed = true;
  it->second.visible = false;
  if (events_) events_->on_window_destroyed(label);
}

void MockRuntime::tray_event(std::string_view tray_id, const TrayIconEvent& event) {
  // A tray that is unknown or removed takes no events, and neither does a runtime that is not
  // running.
  if (!running()) return;
  auto it = trays_.find(tray_id);
  if (it == trays_.end() || it->second.removed) return;
  events_->on_tray_event(tray_id, event);
  run_posted();
}

void MockRuntime::tray_click(std::string_view tray_id, MouseButton button, MouseButtonState state) {
  TrayIconEvent event;
  event.kind = TrayIconEvent::Kind::Click;
  event.id = std::string(tray_id);
  event.button = button;
  event.button_state = state;
  tray_event(tray_id, event);
}

void MockRuntime::choose_menu_item(std::string_view id) {
  if (!running()) return;
  events_->on_menu_event(MenuEvent{std::string(id)});
  run_posted();
}

void MockRuntime::system_close(std::string_view label) {
  if (!running()) return;
  destroy(label);
  run_posted();
}

void MockRuntime::page_message(std::string_view label, std::string_view page_url, std::string_view message) {
  if (!running()) return;
  events_->on_page_message(label, page_url, message);
  run_posted();
}

void MockRuntime::page_message(std::string_view label, std::string_view message) {
  const Window* w = window(label);
  // With no window of that label, the message claims to come from the app origin.
  page_message(label, w ? std::string_view(w->spec.url) : std::string_view(kOrigin), message);
}

void MockRuntime::replace_document(std::string_view label) {
  if (!running()) return;
  events_->on_document_replaced(label);
  run_posted();
}

std::optional<ServedAsset> MockRuntime::request_asset(std::string_view path) {
  return events_ ? events_->on_asset_request(path) : std::nullopt;
}

const MockRuntime::Window* MockRuntime::window(std::string_view label) const {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : &it->second;
}

const MockRuntime::Tray* MockRuntime::tray(std::string_view id) const {
  auto it = trays_.find(id);
  return it == trays_.end() ? nullptr : &it->second;
}

}  // namespace appshell
