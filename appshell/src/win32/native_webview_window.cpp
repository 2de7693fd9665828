#include "win32/native_webview_window.hpp"

#include <utility>

#include "appshell/startup_steps.hpp"
#include "appshell/win32.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/engine_scripts.hpp"
#include "win32/window_class.hpp"
#include "win32/window_placement.hpp"
#include "win32/window_styles.hpp"

namespace appshell::win32 {
namespace {

constexpr UINT_PTR kPageTimer = 1;

std::string duration_text(std::chrono::milliseconds bound) {
  if (bound.count() % 1000 == 0) return std::to_string(bound.count() / 1000) + " seconds";
  return std::to_string(bound.count()) + " milliseconds";
}

Status register_class(WNDPROC proc) {
  // The first attempt's error, kept: a later window fails as the first one did.
  static const DWORD failure = [proc] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kWebviewWindowClass;
    return register_window_class(wc);
  }();
  if (failure != ERROR_SUCCESS) return system_error("registering the web-view window class", failure);
  return {};
}

}  // namespace

Result<std::unique_ptr<NativeWindow>> NativeWebviewWindow::create(const WindowSpec& spec,
                                                                  const std::vector<ListedMonitor>& monitors,
                                                                  WebviewEngine& engine, RuntimeEvents* events,
                                                                  std::chrono::milliseconds page_bound) {
  if (Status s = register_class(&NativeWebviewWindow::proc); !s) return s.error();
  const WindowStyles styles = styles_for(spec);
  const WindowPlacement at = placement_for(spec, styles, monitors);

  std::unique_ptr<NativeWebviewWindow> window(new NativeWebviewWindow(spec.label, events, spec.focused, page_bound));
  window->hwnd_.reset(CreateWindowExW(styles.ex_style, kWebviewWindowClass, to_wide(spec.title).c_str(), styles.style,
                                      at.x, at.y, at.width, at.height, nullptr, nullptr, GetModuleHandleW(nullptr),
                                      window.get()));
  if (!window->hwnd_) return last_error("CreateWindowExW for window " + spec.label);
  startup_step_done("web-view window made");
  HWND hwnd = window->hwnd_.get();
  if (spec.transparent) {
    if (Status s = engine.make_transparent(hwnd); !s) {
      Error error = std::move(s).error();
      error.description = "window " + spec.label + " cannot be transparent: " + error.description;
      return error;
    }
    startup_step_done("window made transparent");
  }

  WebviewSetup setup{spec.url,
                     {spec.init_scripts.begin(), spec.init_scripts.end()},
                     spec.transparent,
                     spec.app_name,
                     spec.app_identifier};
  auto webview = engine.create(hwnd, std::move(setup), *window);
  startup_step_done(webview ? "web view creation started" : "web view refused");
  if (!webview) return std::move(webview).error();
  window->webview_ = std::move(webview.value());
  RECT client{};
  GetClientRect(hwnd, &client);
  window->webview_->resize(client);
  if (window->webview_->failed()) window->failed_ = true;
  window->page_ready_ = !window->failed_ && window->webview_->page_ready();
  if (!window->page_ready_ && !window->failed_) window->await_page();

  if (spec.visible) report_ignored(window->show(), "showing window " + spec.label);
  return std::unique_ptr<NativeWindow>(std::move(window));
}

NativeWebviewWindow::~NativeWebviewWindow() {
  if (hwnd_) SetWindowLongPtrW(hwnd_.get(), GWLP_USERDATA, 0);
  webview_.reset();  // before its window
}

NativeWebviewWindow* NativeWebviewWindow::from_handle(HWND hwnd) {
  wchar_t name[64] = {};
  if (!GetClassNameW(hwnd, name, 64) || std::wstring_view(name) != kWebviewWindowClass) return nullptr;
  return reinterpret_cast<NativeWebviewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK NativeWebviewWindow::proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<NativeWebviewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) {
    switch (msg) {
      case WM_SIZE:
        if (self->webview_) {
          RECT client{};
          GetClientRect(hwnd, &client);
          self->webview_->resize(client);
        }
        break;
      case WM_SETFOCUS:
        // Keys such as Esc go to the page at once, not to a window that only holds it.
        if (self->webview_) self->webview_->focus();
        return 0;
      case WM_TIMER:
        if (wp == kPageTimer) {
          self->page_overdue();
          return 0;
        }
        break;
      case WM_KEYDOWN:
        // The window holds the keyboard only while the page does not (it is not there, or
        // would not take the focus): Esc still does what the page's Esc does.
        if (wp == VK_ESCAPE && self->webview_) {
          report_ignored(self->webview_->eval(engine_scripts::escape_key()), "handing Esc to the page");
          return 0;
        }
        break;
      case WM_DPICHANGED:
        if (self->webview_) self->webview_->set_scale(HIWORD(wp) / static_cast<double>(USER_DEFAULT_SCREEN_DPI));
        return 0;
      case WM_DESTROY: {
        // Closed through the system or by close(): the window is gone before the shell
        // drops this object, which may happen inside the report.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        (void)self->hwnd_.release();  // the system is destroying it: nothing left to destroy
        self->webview_.reset();
        const std::string label = self->label_;
        if (RuntimeEvents* events = self->events_) events->on_window_destroyed(label);
        return 0;
      }
      default:
        break;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

Status NativeWebviewWindow::show() {
  if (!hwnd_) return make_error("window is gone: " + label_);
  // A window over the whole monitor with nothing in it would only swallow the user's clicks.
  if (!webview_ || failed_ || webview_->failed()) return make_error("window has no web view: " + label_);
  if (!page_ready_) {
    wants_shown_ = true;
    return {};
  }
  reveal();
  return {};
}

Status NativeWebviewWindow::hide() {
  if (!hwnd_) return make_error("window is gone: " + label_);
  wants_shown_ = false;
  wants_focus_ = false;
  ShowWindow(hwnd_.get(), SW_HIDE);
  if (webview_) webview_->set_visible(false);
  return {};
}

Status NativeWebviewWindow::set_focus() {
  if (!hwnd_) return make_error("window is gone: " + label_);
  if (!webview_ || failed_ || webview_->failed()) return make_error("window has no web view: " + label_);
  if (!page_ready_) {
    wants_focus_ = true;
    return {};
  }
  take_focus();
  return {};
}

void NativeWebviewWindow::reveal() {
  webview_->set_visible(true);
  ShowWindow(hwnd_.get(), activate_on_show_ ? SW_SHOW : SW_SHOWNA);
}

void NativeWebviewWindow::take_focus() {
  HWND hwnd = hwnd_.get();
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  const bool had_focus = GetFocus() == hwnd;
  // The system may refuse the foreground to a process that is not in front; the focus
  // within our own thread still moves.
  SetForegroundWindow(hwnd);
  // Taking the focus hands it on to the page (WM_SETFOCUS); a window that held it already
  // hears no WM_SETFOCUS, so it hands it on here.
  if (had_focus) {
    if (webview_) webview_->focus();
  } else if (GetFocus() != hwnd) {
    SetFocus(hwnd);
  }
}

void NativeWebviewWindow::await_page() {
  // A timer of the loop, not a wait: the tray and every other window go on meanwhile.
  if (hwnd_) SetTimer(hwnd_.get(), kPageTimer, static_cast<UINT>(page_bound_.count()), nullptr);
}

void NativeWebviewWindow::page_overdue() {
  if (hwnd_) KillTimer(hwnd_.get(), kPageTimer);
  if (page_ready_ || failed_ || !webview_) return;
  webview_->give_up("the runtime did not answer within " + duration_text(page_bound_));
}

void NativeWebviewWindow::on_page_ready() {
  if (failed_ || !hwnd_) return;
  KillTimer(hwnd_.get(), kPageTimer);
  page_ready_ = true;
  const bool show = std::exchange(wants_shown_, false);
  const bool focus = std::exchange(wants_focus_, false);
  if (show) reveal();
  if (focus) take_focus();
}

void NativeWebviewWindow::on_document_replaced() {
  if (failed_) return;
  page_ready_ = false;
  await_page();
  if (events_) events_->on_document_replaced(label_);
}

void NativeWebviewWindow::on_webview_failed() {
  failed_ = true;
  page_ready_ = false;
  wants_shown_ = false;
  wants_focus_ = false;
  if (!hwnd_) return;
  KillTimer(hwnd_.get(), kPageTimer);
  ShowWindow(hwnd_.get(), SW_HIDE);
}

Status NativeWebviewWindow::eval(std::string_view script) {
  if (!webview_) return make_error("window is gone: " + label_);
  return webview_->eval(script);
}

Status NativeWebviewWindow::close() {
  if (!hwnd_) return make_error("window is gone: " + label_);
  if (!PostMessageW(hwnd_.get(), WM_CLOSE, 0, 0)) return last_error("PostMessageW(WM_CLOSE)");
  return {};
}

void NativeWebviewWindow::on_page_message(std::string_view page_url, std::string_view message) {
  if (events_) events_->on_page_message(label_, page_url, message);
}

std::optional<ServedAsset> NativeWebviewWindow::on_asset_request(std::string_view path) {
  return events_ ? events_->on_asset_request(path) : std::nullopt;
}

}  // namespace appshell::win32
