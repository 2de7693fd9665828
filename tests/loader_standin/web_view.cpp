/*
 * Implements one view's ICoreWebView2 over the connection shared through ViewState. Calls that
 * change the view go out as ops tagged with the view number and fail with kClosed once the view is
 * closed. Calls that need an answer go through connection->request, and their callbacks check
 * closed again before invoking the engine's completion handler. Controller events enter through
 * raise_event and are raised on the registered handlers. For resource requests, navigation starts
 * and new windows, the handlers' decision goes back as a reply op carrying the event's request.
 * close() sends the last op, marks the shared state closed, detaches from the connection and drops
 * every handler.
 */
#include "web_view.hpp"

#include <optional>
#include <type_traits>

#include "event_args.hpp"
#include "web_resource_response.hpp"

namespace quenloft::standin {
namespace {

using nlohmann::json;

// What any call that would send an op returns once the view is closed.
constexpr HRESULT kClosed = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);

// Gives the fallback for a missing field or a value that is not a string, so a numeric "uri"
// becomes "".
std::string text_field(const json& object, const char* name, const char* fallback = "") {
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

// A field of the controller's event, or `fallback` when it is absent or of another type: a
// malformed event must not throw out of the message loop.
template <class T>
T field(const json& object, const char* name, T fallback) {
  const auto it = object.find(name);
  if (it == object.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) {
    return it->is_boolean() ? it->get<bool>() : fallback;
  } else {
    return it->is_number_integer() ? it->get<T>() : fallback;
  }
}

}  // namespace

// Registering under the view number is how raise_event and connection_ended reach this object. The
// settings share the same state, so they also stop sending after close.
WebView::WebView(std::shared_ptr<ViewState> state)
    : state_(std::move(state)), settings_(make_com<WebViewSettings>(state_)) {
  state_->connection->attach_view(state_->number, this);
}

// A closed view has already detached, so only a view destroyed without close() detaches here.
WebView::~WebView() {
  if (!state_->closed) state_->connection->detach_view(state_->number);
}

// The close op is sent before closed is set, because ViewState::send drops everything once closed
// is true. A second call does nothing.
void WebView::close() {
  if (state_->closed) return;
  state_->send({{"op", "close"}});
  state_->closed = true;
  state_->connection->detach_view(state_->number);
  release_handlers();
}

void WebView::release_handlers() {
  web_message_.clear();
  resource_requested_.clear();
  navigation_starting_.clear();
  frame_navigation_starting_.clear();
  navigation_completed_.clear();
  new_window_.clear();
  process_failed_.clear();
  never_raised_.clear();
}

// A decision goes back even when a handler closed the view meanwhile: the controller is
// waiting for it.
void WebView::answer(json op) const {
  // Goes straight to the connection, because ViewState::send would drop the op once the view is
  // closed.
  op["view"] = state_->number;
  state_->connection->send(op);
}

// Events that arrive after close are dropped. The "event" field chooses the branch, and an unknown
// name does nothing.
void WebView::raise_event(const json& event) {
  if (state_->closed) return;
  // A handler may release the engine's last reference to this view.
  const Microsoft::WRL::ComPtr<WebView> keep(this);
  const std::string name = text_field(event, "event");
  // The event's "request" value, or null when it is absent, is echoed in each reply so the
  // controller can pair the decision with its wait.
  const json request = event.value("request", json());
  if (name == "web_message") {
    // The text is set only when "message" is a string, and as_json is then its quoted form: hi
    // becomes "\"hi\"". Otherwise as_json is the dumped "json" field, or "null" when that is
    // absent.
    std::optional<std::string> text;
    std::string as_json;
    if (const auto message = event.find("message"); message != event.end() && message->is_string()) {
      text = message->get<std::string>();
      as_json = message->dump();
    } else {
      as_json = event.value("json", json()).dump();
    }
    auto args = make_com<WebMessageReceivedArgs>(text_field(event, "source"), std::move(text), std::move(as_json));
    web_message_.raise(static_cast<ICoreWebView2*>(this), args.Get());
  } else if (name == "resource_request") {
    // The method defaults to "GET".
    auto args = make_com<WebResourceRequestedArgs>(text_field(event, "uri"), text_field(event, "method", "GET"));
    resource_requested_.raise(static_cast<ICoreWebView2*>(this), args.Get());
    json op{{"op", "resource_response"}, {"request", request}};
    if (auto* ours = dynamic_cast<WebResourceResponse*>(args->response())) {
      op.update(ours->describe());
    } else {
      op["none"] = true;
    }
    answer(std::move(op));
  } else if (name == "navigation_starting") {
    auto args = make_com<NavigationStartingArgs>(text_field(event, "uri"), field(event, "user_initiated", false),
                                                 field<UINT64>(event, "request", 0));
    navigation_starting_.raise(static_cast<ICoreWebView2*>(this), args.Get());
    // The source moves only when no handler cancelled, and it then takes the event's uri.
    if (!args->cancelled()) source_ = text_field(event, "uri");
    answer({{"op", "navigation_decision"}, {"request", request}, {"cancel", args->cancelled()}});
  } else if (name == "frame_navigation_starting") {
    // A frame's navigation leaves the view's own address as it is.
    auto args = make_com<NavigationStartingArgs>(text_field(event, "uri"), field(event, "user_initiated", false),
                                                 field<UINT64>(event, "request", 0));
    frame_navigation_starting_.raise(static_cast<ICoreWebView2*>(this), args.Get());
    answer({{"op", "navigation_decision"}, {"request", request}, {"cancel", args->cancelled()}});
  } else if (name == "navigation_completed") {
    // A missing "success" counts as true and a missing request id as 0.
    auto args = make_com<NavigationCompletedArgs>(field(event, "success", true), field<UINT64>(event, "request", 0));
    navigation_completed_.raise(static_cast<ICoreWebView2*>(this), args.Get());
  } else if (name == "new_window") {
    auto args = make_com<NewWindowRequestedArgs>(text_field(event, "uri"));
    new_window_.raise(static_cast<ICoreWebView2*>(this), args.Get());
    // Both handler outcomes go back, even when no handler was registered.
    answer({{"op", "new_window_decision"},
            {"request", request},
            {"handled", args->handled()},
            {"has_new_window", args->has_new_window()}});
  } else if (name == "process_failed") {
    // The integer kind is cast as it comes; a missing or non-integer kind becomes
    // browser-process-exited.
    auto args = make_com<ProcessFailedArgs>(static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(
        field<int>(event, "kind", COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED)));
    process_failed_.raise(static_cast<ICoreWebView2*>(this), args.Get());
  }
}

// Raises the process-failed handlers once per view, as a browser process exit, and never after
// close.
void WebView::connection_ended() {
  if (state_->closed || process_failed_raised_) return;
  process_failed_raised_ = true;
  const Microsoft::WRL::ComPtr<WebView> keep(this);
  auto args = make_com<ProcessFailedArgs>(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
  process_failed_.raise(static_cast<ICoreWebView2*>(this), args.Get());
}

HRESULT WebView::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2, static_cast<ICoreWebView2*>(this)}});
}

// Fails with kClosed after close. The token number comes from the connection, and add_handler is
// sent only when the list accepted the handler, so the controller learns which events the engine
// listens to.
template <class Handler>
HRESULT WebView::add(HandlerList<Handler>& list, const char* event, Handler* handler, EventRegistrationToken* token) {
  if (state_->closed) return kClosed;
  const HRESULT hr = list.add(handler, token, state_->connection->next_token());
  if (SUCCEEDED(hr)) state_->send({{"op", "add_handler"}, {"event", event}});
  return hr;
}

// Sends remove_handler only when the token was on the list; an unknown or repeated token still
// returns S_OK.
template <class Handler>
HRESULT WebView::remove(HandlerList<Handler>& list, const char* event, EventRegistrationToken token) {
  if (list.remove(token)) state_->send({{"op", "remove_handler"}, {"event", event}});
  return S_OK;
}

HRESULT WebView::get_Settings(ICoreWebView2Settings** settings) { return give_object(settings_, settings); }

HRESULT WebView::get_Source(LPWSTR* uri) { return give_string(source_, uri); }

// Source changes before the op goes out, so get_Source reports the new address at once, before any
// NavigationStarting decision.
HRESULT WebView::Navigate(LPCWSTR uri) {
  if (state_->closed) return kClosed;
  if (!uri) return E_INVALIDARG;
  source_ = take_utf8(uri);
  state_->send({{"op", "navigate"}, {"uri", source_}});
  return S_OK;
}

HRESULT WebView::NavigateToString(LPCWSTR html) {
  if (state_->closed) return kClosed;
  if (!html) return E_INVALIDARG;
  // After NavigateToString the source reads "about:blank".
  source_ = "about:blank";
  state_->send({{"op", "navigate_to_string"}, {"html", take_utf8(html)}});
  return S_OK;
}

HRESULT WebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  if (state_->closed) return kClosed;
  if (!script) return E_INVALIDARG;
  // Holds a reference to the handler until the reply arrives.
  Microsoft::WRL::ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> done(handler);
  // The view number is set by hand, because this goes through the connection and not
  // ViewState::send. The callback captures the shared state, not this, so it does not depend on
  // the view outliving the request. After close the reply is swallowed; the id is passed only on
  // success.
  state_->connection->request({{"op", "add_script"}, {"view", state_->number}, {"script", take_utf8(script)}},
                              [state = state_, done](const json& reply) {
                                if (state->closed || !done) return;
                                const HRESULT hr = hresult_of(reply);
                                const std::wstring id = appshell::win32::to_wide(text_field(reply, "script_id"));
                                done->Invoke(hr, SUCCEEDED(hr) ? id.c_str() : nullptr);
                              });
  return S_OK;
}

HRESULT WebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  if (state_->closed) return kClosed;
  state_->send({{"op", "remove_script"}, {"script_id", take_utf8(id)}});
  return S_OK;
}

HRESULT WebView::ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  if (state_->closed) return kClosed;
  if (!script) return E_INVALIDARG;
  json op{{"op", "execute_script"}, {"view", state_->number}, {"script", take_utf8(script)}};
  // Without a handler the op is sent and no reply is awaited.
  if (!handler) {
    state_->connection->send(op);
    return S_OK;
  }
  Microsoft::WRL::ComPtr<ICoreWebView2ExecuteScriptCompletedHandler> done(handler);
  state_->connection->request(std::move(op), [state = state_, done](const json& reply) {
    if (state->closed) return;
    const HRESULT hr = hresult_of(reply);
    // A reply without "result" hands the handler the text "null".
    const std::wstring result = appshell::win32::to_wide(text_field(reply, "result", "null"));
    done->Invoke(hr, SUCCEEDED(hr) ? result.c_str() : nullptr);
  });
  return S_OK;
}

HRESULT WebView::Reload() {
  if (state_->closed) return kClosed;
  state_->send({{"op", "reload"}});
  return S_OK;
}

HRESULT WebView::PostWebMessageAsJson(LPCWSTR json_text) {
  if (state_->closed) return kClosed;
  // Parses without throwing; text that is not JSON gives E_INVALIDARG. The parsed value goes out
  // as JSON, not as a string.
  const json value = json::parse(take_utf8(json_text), nullptr, false);
  if (value.is_discarded()) return E_INVALIDARG;
  state_->send({{"op", "post_web_message"}, {"json", value}});
  return S_OK;
}

HRESULT WebView::PostWebMessageAsString(LPCWSTR text) {
  if (state_->closed) return kClosed;
  state_->send({{"op", "post_web_message"}, {"message", take_utf8(text)}});
  return S_OK;
}

// Always FALSE; get_CanGoForward and get_ContainsFullScreenElement give the same answer.
HRESULT WebView::get_CanGoBack(BOOL* value) {
  if (!value) return E_POINTER;
  *value = FALSE;
  return S_OK;
}

HRESULT WebView::get_BrowserProcessId(UINT32* id) {
  if (!id) return E_POINTER;
  // 0 means the create_controller reply gave no process id.
  if (state_->browser_process == 0) return E_NOTIMPL;
  *id = state_->browser_process;
  return S_OK;
}

HRESULT WebView::get_CanGoForward(BOOL* value) { return get_CanGoBack(value); }

HRESULT WebView::get_ContainsFullScreenElement(BOOL* value) { return get_CanGoBack(value); }

HRESULT WebView::AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (state_->closed) return kClosed;
  if (!uri) return E_INVALIDARG;
  // The context goes out as its integer value.
  state_->send({{"op", "add_resource_filter"}, {"uri", take_utf8(uri)}, {"context", static_cast<int>(context)}});
  return S_OK;
}

HRESULT WebView::RemoveWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  if (state_->closed) return kClosed;
  if (!uri) return E_INVALIDARG;
  state_->send({{"op", "remove_resource_filter"}, {"uri", take_utf8(uri)}, {"context", static_cast<int>(context)}});
  return S_OK;
}

// The events, each by its name in the `add_handler` op.
// NOLINTBEGIN(cppcoreguidelines-macro-usage,bugprone-macro-parentheses): one pair of COM methods
// per event, from a name and a type, which no function can write and no parentheses may wrap.
#define STANDIN_EVENT(Name, Handler, list)                                                          \
  HRESULT WebView::add_##Name(Handler* handler, EventRegistrationToken* token) {                    \
    return add<std::remove_reference_t<decltype(list)>::handler_type>(list, #Name, handler, token); \
  }                                                                                                 \
  HRESULT WebView::remove_##Name(EventRegistrationToken token) { return remove(list, #Name, token); }

// Each line defines add_Name and remove_Name, with the method suffix as the event name in the op,
// for example "WebMessageReceived". The handler type comes from the list's handler_type, so
// handlers for never_raised_ are stored as IUnknown.
STANDIN_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, web_message_)
STANDIN_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler, resource_requested_)
STANDIN_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, navigation_starting_)
STANDIN_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, navigation_completed_)
STANDIN_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, new_window_)
STANDIN_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, process_failed_)
STANDIN_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, never_raised_)
STANDIN_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler, never_raised_)
STANDIN_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler, never_raised_)
STANDIN_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frame_navigation_starting_)
STANDIN_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, never_raised_)
STANDIN_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler, never_raised_)
STANDIN_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler, never_raised_)
STANDIN_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler, never_raised_)
STANDIN_EVENT(ContainsFullScreenElementChanged, ICoreWebView2ContainsFullScreenElementChangedEventHandler,
              never_raised_)
STANDIN_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler, never_raised_)
// NOLINTEND(cppcoreguidelines-macro-usage,bugprone-macro-parentheses)

#undef STANDIN_EVENT

}  // namespace quenloft::standin
