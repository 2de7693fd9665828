/*
 * Implements window handles and the window builder. A WebviewWindow holds only the app and a
 * label, and it looks its native window up on each call. Once that window is gone, its calls fail
 * with NotFound, or give no process id. The builder gathers a spec. build then checks the label,
 * resolves relative pages against the app origin, adds the page scripts and app identity, creates
 * the native window and registers it with a new document number.
 */
#include "appshell/window.hpp"

#include "appshell/app.hpp"
#include "core/app_inner.hpp"

namespace appshell {
namespace {

Status gone(const std::string& label) { return make_error(ErrorKind::NotFound, "window not found: " + label); }

}  // namespace

App WebviewWindow::app() const { return inner_->handle(); }

Status WebviewWindow::show() const {
  NativeWindow* w = inner_->window(label_);
  return w ? w->show() : gone(label_);
}
Status WebviewWindow::hide() const {
  NativeWindow* w = inner_->window(label_);
  return w ? w->hide() : gone(label_);
}
Status WebviewWindow::set_focus() const {
  NativeWindow* w = inner_->window(label_);
  return w ? w->set_focus() : gone(label_);
}
Status WebviewWindow::eval(std::string_view script) const {
  NativeWindow* w = inner_->window(label_);
  return w ? w->eval(script) : gone(label_);
}
Status WebviewWindow::close() const {
  NativeWindow* w = inner_->window(label_);
  return w ? w->close() : gone(label_);
}
std::optional<std::uint32_t> WebviewWindow::browser_process_id() const {
  NativeWindow* w = inner_->window(label_);
  // A missing window means no process id, not an error.
  return w ? w->browser_process_id() : std::nullopt;
}

WebviewWindowBuilder::WebviewWindowBuilder(const App& app, std::string label, std::string page) : inner_(app.inner_) {
  spec_.label = std::move(label);
  spec_.url = std::move(page);
}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  spec_.title = std::move(title);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::position(double x, double y) {
  spec_.position = LogicalPosition{x, y};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::inner_size(double w, double h) {
  spec_.inner_size = LogicalSize{w, h};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::visible(bool v) {
  spec_.visible = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::transparent(bool v) {
  spec_.transparent = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::decorations(bool v) {
  spec_.decorations = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::shadow(bool v) {
  spec_.shadow = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::resizable(bool v) {
  spec_.resizable = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::always_on_top(bool v) {
  spec_.always_on_top = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::skip_taskbar(bool v) {
  spec_.skip_taskbar = v;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::focused(bool v) {
  spec_.focused = v;
  return *this;
}

Result<WebviewWindow> WebviewWindowBuilder::build() {
  if (spec_.label.empty()) return make_error(ErrorKind::InvalidInput, "a window needs a label");
  // Both checks run before the runtime is asked, so a refused spec never creates a native window.
  if (inner_->windows.contains(spec_.label))
    return make_error(ErrorKind::AlreadyExists, "a window with this label exists: " + spec_.label);
  // Application-relative pages are served by the shell's asset protocol.
  if (spec_.url.find("://") == std::string::npos) {
    std::string page = spec_.url;
    // "index.html" and "/index.html" both become the origin followed by "/index.html". That slash
    // is also what page routing needs to treat the page as local.
    if (!page.starts_with('/')) page.insert(page.begin(), '/');
    spec_.url = inner_->runtime->app_origin() + page;
  }
  spec_.init_scripts = inner_->page_scripts();
  // Without a context, the spec keeps whatever app name and identifier it already had.
  if (inner_->context) {
    spec_.app_name = inner_->context->settings.product_name;
    spec_.app_identifier = inner_->context->settings.identifier;
  }
  auto native = inner_->runtime->create_window(spec_);
  if (!native) return std::move(native).error();
  // Each window takes the next document number. page_message captures this number so that an
  // answer is delivered only while the window's number still matches.
  inner_->windows.emplace(spec_.label,
                          detail::AppInner::WindowEntry{std::move(native.value()), spec_.url, inner_->next_document++});
  return WebviewWindow(inner_, spec_.label);
}

}  // namespace appshell
