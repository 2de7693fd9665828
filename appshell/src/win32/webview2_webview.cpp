#include "win32/webview2_webview.hpp"

#include <shlwapi.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appshell/win32/co_task_text.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/com_handler.hpp"
#include "win32/engine_scripts.hpp"
#include "win32/pending_webview.hpp"

namespace appshell::win32 {
namespace {

constexpr BOOL kDevTools = QUENLOFT_DEVTOOLS ? TRUE : FALSE;

// The path of a URL on the shell's own origin ("/overlay.html"), without its query or
// fragment; nullopt for any other URL.
std::optional<std::string> app_path(std::string_view url) {
  if (url.size() <= kAppOrigin.size() || !url.starts_with(kAppOrigin) || url[kAppOrigin.size()] != '/') {
    return std::nullopt;
  }
  std::string_view path = url.substr(kAppOrigin.size());
  path = path.substr(0, path.find_first_of("?#"));
  return std::string(path);
}

// A web view whose browser or renderer fails this often within the span is not loaded again:
// a page that brings its renderer down would otherwise reload for ever.
constexpr std::size_t kProcessFailuresAllowed = 3;
constexpr std::chrono::minutes kProcessFailureSpan{1};

// The answer to a request under the shell's origin: what the host served, or 404. Every such
// request is answered, so none goes on to the network, where a *.localhost name reaches the
// machine's own servers.
HRESULT respond(ICoreWebView2Environment& env, ICoreWebView2WebResourceRequestedEventArgs& args,
                const std::optional<ServedAsset>& asset) {
  const std::vector<std::uint8_t> empty;
  const std::vector<std::uint8_t>& body = asset ? asset->body : empty;
  ComPtr<IStream> stream;
  *stream.put() = SHCreateMemStream(body.empty() ? nullptr : body.data(), static_cast<UINT>(body.size()));
  if (!stream) return E_OUTOFMEMORY;
  std::wstring headers = asset ? L"Content-Type: " + to_wide(asset->content_type) : std::wstring();
  if (asset && !asset->content_security_policy.empty()) {
    headers += L"\r\nContent-Security-Policy: " + to_wide(asset->content_security_policy);
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  const HRESULT hr = env.CreateWebResourceResponse(stream.get(), asset ? 200 : 404, asset ? L"OK" : L"Not Found",
                                                   headers.c_str(), response.put());
  if (FAILED(hr) || !response) return FAILED(hr) ? hr : E_POINTER;
  return args.put_Response(response.get());
}

}  // namespace

// The state of one window's web view, shared with the runtime's callbacks through weak
// references. As a Webview it is what the pending calls are played back on once it is ready.
class Webview2View final : public Webview, public std::enable_shared_from_this<Webview2View> {
 public:
  Webview2View(HWND window, WebviewSetup setup, WebviewHost& host, std::shared_ptr<Webview2Environment> environment)
      : window_(window), setup_(std::move(setup)), host_(&host), environment_(std::move(environment)) {}

  void begin();
  void close();

  Status eval(std::string_view script) override;
  void resize(const RECT& client) override;
  void set_visible(bool visible) override;
  void focus() override;
  void set_scale(double scale) override;
  bool failed() const override { return phase_ == Phase::failed; }
  std::optional<std::uint32_t> browser_process_id() const override {
    UINT32 id = 0;
    if (!core_ || FAILED(core_->get_BrowserProcessId(&id)) || id == 0) return std::nullopt;
    return id;
  }
  bool page_ready() const override { return phase_ == Phase::ready; }
  void give_up(std::string_view why) override { fail(make_error(std::string(why))); }

 private:
  enum class Phase { creating, loading, ready, failed, closed };

  // Wraps a callback of the runtime: it runs only while this state lives, is not closed,
  // and still belongs to the web view it was registered for (not one made before a
  // browser failure).
  template <class F>
  struct Guarded {
    std::weak_ptr<Webview2View> weak;
    unsigned generation = 0;
    F f;
    template <class... A>
    HRESULT operator()(A... a) {
      auto self = weak.lock();
      if (!self || self->phase_ == Phase::closed || self->generation_ != generation) return S_OK;
      return f(*self, a...);
    }
  };
  template <class Interface, class F>
  ComPtr<Interface> callback(const IID& iid, F f) {
    return ComHandler<Interface>::make(iid, Guarded<F>{weak_from_this(), generation_, std::move(f)});
  }

  bool pending() const { return phase_ == Phase::creating || phase_ == Phase::loading; }
  void on_environment(Result<ComPtr<ICoreWebView2Environment>> environment);
  HRESULT on_controller(HRESULT result, ICoreWebView2Controller* controller);
  Status configure();
  void add_script(std::size_t index);
  void navigate();
  void fail(const Error& error);
  void recreate();
  void reload();
  void replace_document();
  void drop_controller();

  // Adds `handler` to the core web view's event and keeps its token, so that the handler is
  // removed again before the controller closes.
  template <class Handler>
  HRESULT listen(HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(Handler*, EventRegistrationToken*),
                 HRESULT (STDMETHODCALLTYPE ICoreWebView2::*remove)(EventRegistrationToken),
                 const ComPtr<Handler>& handler);
  void remove_handlers();

  HRESULT on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args);
  std::optional<ServedAsset> on_resource_request(ICoreWebView2WebResourceRequestedEventArgs& args);
  HRESULT on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args);
  HRESULT on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args);
  HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs* args);

  HWND window_;
  WebviewSetup setup_;
  WebviewHost* host_;
  std::shared_ptr<Webview2Environment> environment_;
  Phase phase_ = Phase::creating;
  unsigned generation_ = 0;
  bool made_before_ = false;  // a web view made again after its browser went away
  ComPtr<ICoreWebView2Environment> env_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> core_;
  struct Registration {
    HRESULT (STDMETHODCALLTYPE ICoreWebView2::*remove)(EventRegistrationToken);
    EventRegistrationToken token;
  };
  std::vector<Registration> registrations_;  // of core_
  PendingWebview pending_;
  // The window's latest state, for a web view made again.
  bool visible_ = false;
  std::optional<RECT> bounds_;
  std::optional<double> scale_;
  std::deque<std::chrono::steady_clock::time_point> process_failures_;
};

void Webview2View::begin() {
  ++generation_;
  phase_ = Phase::creating;
  const unsigned generation = generation_;
  environment_->when_ready([weak = weak_from_this(), generation](Result<ComPtr<ICoreWebView2Environment>> env) {
    auto self = weak.lock();
    if (!self || self->phase_ == Phase::closed || self->generation_ != generation) return;
    self->on_environment(std::move(env));
  });
}

void Webview2View::on_environment(Result<ComPtr<ICoreWebView2Environment>> environment) {
  if (!environment) {
    fail(environment.error());
    return;
  }
  env_ = std::move(environment.value());
  auto handler = callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
      IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
      [](Webview2View& self, HRESULT result, ICoreWebView2Controller* controller) {
        return self.on_controller(result, controller);
      });
  const HRESULT hr = env_->CreateCoreWebView2Controller(window_, handler.get());
  if (FAILED(hr)) fail(system_error("CreateCoreWebView2Controller", hr));
}

HRESULT Webview2View::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) {
    fail(system_error("CreateCoreWebView2Controller", FAILED(result) ? result : E_POINTER));
    return S_OK;
  }
  controller_ = ComPtr<ICoreWebView2Controller>::borrow(controller);
  const HRESULT hr = controller_->get_CoreWebView2(core_.put());
  if (FAILED(hr) || !core_) {
    fail(system_error("ICoreWebView2Controller::get_CoreWebView2", FAILED(hr) ? hr : E_POINTER));
    return S_OK;
  }
  if (Status s = configure(); !s) {
    fail(s.error());
    return S_OK;
  }
  if (made_before_) {
    // The window's state as it is now; what it was told meanwhile follows once the page is back.
    if (bounds_) controller_->put_Bounds(*bounds_);
    controller_->put_IsVisible(visible_ ? TRUE : FALSE);
  }
  add_script(0);
  return S_OK;
}

Status Webview2View::configure() {
  ComPtr<ICoreWebView2Settings> settings;
  if (HRESULT hr = core_->get_Settings(settings.put()); FAILED(hr) || !settings) {
    return system_error("ICoreWebView2::get_Settings", FAILED(hr) ? hr : E_POINTER);
  }
  // A full-screen overlay is no browser: no menus, zoom, status bar, or its own reload and
  // back keys; the page's own keys (Esc among them) still reach it.
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDevToolsEnabled(kDevTools);
  settings->put_IsWebMessageEnabled(TRUE);
  if (auto s3 = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3)) {
    s3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  if (auto s5 = settings.query<ICoreWebView2Settings5>(IID_ICoreWebView2Settings5)) s5->put_IsPinchZoomEnabled(FALSE);
  if (auto s6 = settings.query<ICoreWebView2Settings6>(IID_ICoreWebView2Settings6)) {
    s6->put_IsSwipeNavigationEnabled(FALSE);
  }

  if (setup_.transparent) {
    // The page's own alpha decides what shows through; the window lets DWM compose it. A
    // runtime that cannot clear the background would cover the monitor with an opaque view.
    auto c2 = controller_.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2);
    if (!c2)
      return make_error("the runtime cannot make the web view's background transparent (no ICoreWebView2Controller2)");
    if (HRESULT hr = c2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{0, 0, 0, 0}); FAILED(hr)) {
      return system_error("ICoreWebView2Controller2::put_DefaultBackgroundColor", hr);
    }
  }
  if (auto c3 = controller_.query<ICoreWebView2Controller3>(IID_ICoreWebView2Controller3)) {
    const UINT dpi = GetDpiForWindow(window_);
    c3->put_RasterizationScale(scale_ ? *scale_
                                      : (dpi ? dpi : USER_DEFAULT_SCREEN_DPI) / double(USER_DEFAULT_SCREEN_DPI));
  }

  HRESULT hr = listen(&ICoreWebView2::add_WebMessageReceived, &ICoreWebView2::remove_WebMessageReceived,
                      callback<ICoreWebView2WebMessageReceivedEventHandler>(
                          IID_ICoreWebView2WebMessageReceivedEventHandler,
                          [](Webview2View& self, ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                            return self.on_web_message(args);
                          }));
  if (SUCCEEDED(hr)) {
    // Not guarded like the others: a request that comes after the view was closed or made
    // again is still answered, with 404.
    auto answer = ComHandler<ICoreWebView2WebResourceRequestedEventHandler>::make(
        IID_ICoreWebView2WebResourceRequestedEventHandler,
        [weak = weak_from_this(), generation = generation_, env = env_](
            ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) -> HRESULT {
          if (!args || !env) return S_OK;
          auto self = weak.lock();
          const bool live = self && self->phase_ != Phase::closed && self->generation_ == generation;
          return respond(*env.get(), *args, live ? self->on_resource_request(*args) : std::nullopt);
        });
    hr = listen(&ICoreWebView2::add_WebResourceRequested, &ICoreWebView2::remove_WebResourceRequested, answer);
  }
  if (SUCCEEDED(hr)) {
    hr = listen(&ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
                callback<ICoreWebView2NavigationStartingEventHandler>(
                    IID_ICoreWebView2NavigationStartingEventHandler,
                    [](Webview2View& self, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                      return self.on_navigation_starting(args);
                    }));
  }
  if (SUCCEEDED(hr)) {
    hr = listen(&ICoreWebView2::add_FrameNavigationStarting, &ICoreWebView2::remove_FrameNavigationStarting,
                callback<ICoreWebView2NavigationStartingEventHandler>(
                    IID_ICoreWebView2NavigationStartingEventHandler,
                    [](Webview2View&, ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) -> HRESULT {
                      // The page holds no frames; one that appears anyway was put there, and loads nothing.
                      if (args) args->put_Cancel(TRUE);
                      return S_OK;
                    }));
  }
  if (SUCCEEDED(hr)) {
    hr = listen(&ICoreWebView2::add_NavigationCompleted, &ICoreWebView2::remove_NavigationCompleted,
                callback<ICoreWebView2NavigationCompletedEventHandler>(
                    IID_ICoreWebView2NavigationCompletedEventHandler,
                    [](Webview2View& self, ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                      return self.on_navigation_completed(args);
                    }));
  }
  if (SUCCEEDED(hr)) {
    hr = listen(&ICoreWebView2::add_NewWindowRequested, &ICoreWebView2::remove_NewWindowRequested,
                callback<ICoreWebView2NewWindowRequestedEventHandler>(
                    IID_ICoreWebView2NewWindowRequestedEventHandler,
                    [](Webview2View&, ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) -> HRESULT {
                      // Web links go to the default browser through the link opener, never to a
                      // window of the web view.
                      if (args) args->put_Handled(TRUE);
                      return S_OK;
                    }));
  }
  if (SUCCEEDED(hr)) {
    hr = listen(&ICoreWebView2::add_ProcessFailed, &ICoreWebView2::remove_ProcessFailed,
                callback<ICoreWebView2ProcessFailedEventHandler>(
                    IID_ICoreWebView2ProcessFailedEventHandler,
                    [](Webview2View& self, ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                      return self.on_process_failed(args);
                    }));
  }
  if (FAILED(hr)) return system_error("registering the web view's event handlers", hr);

  const std::wstring filter = to_wide(std::string(kAppOrigin) + "/*");
  hr = core_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(hr)) return system_error("AddWebResourceRequestedFilter", hr);
  return {};
}

void Webview2View::add_script(std::size_t index) {
  // The transport first, so that the page interface finds it; then the page scripts.
  const std::size_t count = 1 + setup_.init_scripts.size();
  if (index == count) {
    navigate();
    return;
  }
  const std::string_view script = index == 0 ? engine_scripts::webview2_transport() : setup_.init_scripts[index - 1];
  // Each registration completes before the next one starts and before the navigation, so
  // the first document runs them all, in order.
  auto done = callback<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
      IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
      [index](Webview2View& self, HRESULT result, LPCWSTR) -> HRESULT {
        if (FAILED(result)) {
          self.fail(system_error("AddScriptToExecuteOnDocumentCreated", result));
        } else {
          self.add_script(index + 1);
        }
        return S_OK;
      });
  const HRESULT hr = core_->AddScriptToExecuteOnDocumentCreated(to_wide(script).c_str(), done.get());
  if (FAILED(hr)) fail(system_error("AddScriptToExecuteOnDocumentCreated", hr));
}

void Webview2View::navigate() {
  phase_ = Phase::loading;
  const HRESULT hr = core_->Navigate(to_wide(setup_.url).c_str());
  if (FAILED(hr)) fail(system_error("ICoreWebView2::Navigate", hr));
}

void Webview2View::fail(const Error& error) {
  if (phase_ == Phase::closed || phase_ == Phase::failed) return;
  phase_ = Phase::failed;
  pending_.drop();
  // Whatever of this web view still completes (a late environment or controller) is not taken.
  drop_controller();
  environment_->tell_user(setup_.app_name, MissingPiece::web_view, error.description);
  // Last: the window may drop this web view when it hears it.
  if (host_) host_->on_webview_failed();
}

void Webview2View::replace_document() {
  pending_.drop_scripts();
  if (host_) host_->on_document_replaced();
}

void Webview2View::reload() {
  phase_ = Phase::loading;
  replace_document();
  if (core_) {
    if (const HRESULT hr = core_->Reload(); FAILED(hr)) fail(system_error("ICoreWebView2::Reload", hr));
  }
}

void Webview2View::recreate() {
  replace_document();
  drop_controller();
  environment_->forget(env_.get());
  env_.reset();
  made_before_ = true;
  if (Status s = environment_->start(setup_.app_name, setup_.app_identifier); !s) {
    fail(s.error());
    return;
  }
  begin();
}

template <class Handler>
HRESULT Webview2View::listen(HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(Handler*, EventRegistrationToken*),
                             HRESULT (STDMETHODCALLTYPE ICoreWebView2::*remove)(EventRegistrationToken),
                             const ComPtr<Handler>& handler) {
  EventRegistrationToken token{};
  const HRESULT hr = (core_.get()->*add)(handler.get(), &token);
  if (SUCCEEDED(hr)) registrations_.push_back({remove, token});
  return hr;
}

void Webview2View::remove_handlers() {
  // The runtime holds each handler, and with it this view's state, until it is removed; a
  // closed controller is not promised to let go of them.
  for (const Registration& r : std::exchange(registrations_, {})) {
    if (!core_) break;
    if (const HRESULT hr = (core_.get()->*r.remove)(r.token); FAILED(hr)) {
      report_ignored(system_error("removing a handler of the web view's events", hr));
    }
  }
}

void Webview2View::drop_controller() {
  ++generation_;  // whatever the old web view still raises is not taken
  remove_handlers();
  if (controller_) controller_->Close();
  core_.reset();
  controller_.reset();
}

void Webview2View::close() {
  if (phase_ == Phase::closed) return;
  pending_.drop();
  drop_controller();
  phase_ = Phase::closed;
  host_ = nullptr;
}

HRESULT Webview2View::on_web_message(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!args || !host_) return S_OK;
  // Who sent it is the runtime's word, never the message's.
  CoTaskText source;
  if (FAILED(args->get_Source(source.put())) || !source) return S_OK;
  CoTaskText message;
  if (FAILED(args->TryGetWebMessageAsString(message.put())) || !message) return S_OK;
  host_->on_page_message(source.utf8(), message.utf8());
  return S_OK;
}

std::optional<ServedAsset> Webview2View::on_resource_request(ICoreWebView2WebResourceRequestedEventArgs& args) {
  if (!host_) return std::nullopt;
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args.get_Request(request.put())) || !request) return std::nullopt;
  CoTaskText uri;
  if (FAILED(request->get_Uri(uri.put())) || !uri) return std::nullopt;
  const auto path = app_path(uri.utf8());
  if (!path) return std::nullopt;
  return host_->on_asset_request(*path);
}

HRESULT Webview2View::on_navigation_starting(ICoreWebView2NavigationStartingEventArgs* args) {
  if (!args) return S_OK;
  CoTaskText uri;
  // The overlay shows its own page and nothing else.
  if (FAILED(args->get_Uri(uri.put())) || !app_path(uri.utf8())) {
    args->put_Cancel(TRUE);
    return S_OK;
  }
  // The page goes to a new document of its own (it reloads or follows a link of ours).
  if (phase_ == Phase::ready) {
    phase_ = Phase::loading;
    replace_document();
  }
  return S_OK;
}

HRESULT Webview2View::on_navigation_completed(ICoreWebView2NavigationCompletedEventArgs* args) {
  // A navigation that was refused or failed brings no page; the window's bound decides
  // how long one may take.
  BOOL success = FALSE;
  if (!args || FAILED(args->get_IsSuccess(&success)) || !success || phase_ != Phase::loading) return S_OK;
  phase_ = Phase::ready;
  // Evaluated scripts reach the page only once it is there; the window shows it after them.
  pending_.play_back(*this);
  if (host_ && phase_ == Phase::ready) host_->on_page_ready();
  return S_OK;
}

HRESULT Webview2View::on_process_failed(ICoreWebView2ProcessFailedEventArgs* args) {
  if (!args) return S_OK;
  COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
  if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
  const bool browser = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED;
  const bool renderer = kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED ||
                        kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE;
  if (!browser && !renderer) return S_OK;  // the runtime restarts its other processes itself

  const auto now = std::chrono::steady_clock::now();
  process_failures_.push_back(now);
  while (now - process_failures_.front() > kProcessFailureSpan) process_failures_.pop_front();
  if (process_failures_.size() >= kProcessFailuresAllowed) {
    fail(make_error("the web view's " + std::string(browser ? "browser" : "renderer") + " failed " +
                    std::to_string(process_failures_.size()) + " times within a minute"));
    return S_OK;
  }
  // The web view is dead with its browser: a new one, with the page loaded again. A failed
  // renderer keeps the web view and loads the page again.
  if (browser) {
    recreate();
  } else {
    reload();
  }
  return S_OK;
}

Status Webview2View::eval(std::string_view script) {
  if (pending()) {
    pending_.eval(script);
    return {};
  }
  if (phase_ != Phase::ready || !core_) return make_error("the web view could not be made");
  const HRESULT hr = core_->ExecuteScript(to_wide(script).c_str(), nullptr);
  if (FAILED(hr)) return system_error("ICoreWebView2::ExecuteScript", hr);
  return {};
}

void Webview2View::resize(const RECT& client) {
  bounds_ = client;
  if (pending()) {
    pending_.resize(client);
  } else if (phase_ == Phase::ready && controller_) {
    controller_->put_Bounds(client);
  }
}

void Webview2View::set_visible(bool visible) {
  visible_ = visible;
  if (pending()) {
    pending_.set_visible(visible);
  } else if (phase_ == Phase::ready && controller_) {
    controller_->put_IsVisible(visible ? TRUE : FALSE);
  }
}

void Webview2View::focus() {
  if (pending()) {
    pending_.focus();
  } else if (phase_ == Phase::ready && controller_) {
    controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  }
}

void Webview2View::set_scale(double scale) {
  scale_ = scale;
  if (pending()) {
    pending_.set_scale(scale);
  } else if (phase_ == Phase::ready && controller_) {
    if (auto c3 = controller_.query<ICoreWebView2Controller3>(IID_ICoreWebView2Controller3)) {
      c3->put_RasterizationScale(scale);
    }
  }
}

Result<std::unique_ptr<Webview>> Webview2Webview::create(HWND window, WebviewSetup setup, WebviewHost& host,
                                                         std::shared_ptr<Webview2Environment> environment) {
  if (Status s = environment->start(setup.app_name, setup.app_identifier); !s) return s.error();
  auto view = std::make_shared<Webview2View>(window, std::move(setup), host, std::move(environment));
  view->begin();
  return std::unique_ptr<Webview>(new Webview2Webview(std::move(view)));
}

Webview2Webview::~Webview2Webview() { view_->close(); }

Status Webview2Webview::eval(std::string_view script) { return view_->eval(script); }
void Webview2Webview::resize(const RECT& client) { view_->resize(client); }
void Webview2Webview::set_visible(bool visible) { view_->set_visible(visible); }
void Webview2Webview::focus() { view_->focus(); }
void Webview2Webview::set_scale(double scale) { view_->set_scale(scale); }
bool Webview2Webview::failed() const { return view_->failed(); }
std::optional<std::uint32_t> Webview2Webview::browser_process_id() const { return view_->browser_process_id(); }
bool Webview2Webview::page_ready() const { return view_->page_ready(); }
void Webview2Webview::give_up(std::string_view why) { view_->give_up(why); }

}  // namespace appshell::win32
