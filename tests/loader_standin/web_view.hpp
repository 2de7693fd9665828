/*
 * Declares the WebView COM object for one view. It is both an ICoreWebView2 for the engine and an
 * EventSink that the connection calls by view number. State shared with the controller, the
 * settings and pending callbacks lives in ViewState, while source_ and process_failed_raised_
 * belong to this object alone. Each raised event has its own HandlerList. Frame navigation start
 * shares its handler type with navigation start but keeps a separate list, and all events that are
 * never raised share one list. Unsupported methods return E_NOTIMPL inline.
 */
#pragma once
// ICoreWebView2 of one view: its calls become ops, the controller's events for it are raised
// on the handlers the engine registered, and the handlers' decisions are sent back.

#include <WebView2.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "com_object.hpp"
#include "connection.hpp"
#include "handler_list.hpp"
#include "view_state.hpp"
#include "web_view_settings.hpp"

namespace quenloft::standin {

// raise_event and connection_ended each take a reference of their own, so a handler may drop the
// engine's last reference while they run.
class WebView final : public ComObject<ICoreWebView2>, public EventSink {
 public:
  // The state must not be null. The constructor attaches to the connection at once, so events for
  // the view number can reach it from then on.
  explicit WebView(std::shared_ptr<ViewState> state);
  WebView(const WebView&) = delete;
  WebView& operator=(const WebView&) = delete;
  // Detaches from the connection unless close() already did.
  ~WebView() override;

  // From ICoreWebView2Controller::Close: the last op of the view; its handlers are released.
  void close();

  // Takes one controller event as a JSON object whose "event" field names it; a missing or wrongly
  // typed field falls back to a default and never throws.
  void raise_event(const nlohmann::json& event) override;
  // Reports a lost connection to the process-failed handlers once.
  void connection_ended() override;

  // Answers for ICoreWebView2 through answer_query.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

  // The same settings object, made with the view, is returned on every call.
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  // "about:blank" until a navigation changes it.
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override;
  // Handlers may cancel, and the decision is sent back to the controller.
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override;
  // Accepted and held, but never raised.
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_HistoryChanged(ICoreWebView2HistoryChangedEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) override;
  // The decision is sent back as for NavigationStarting, but the view's source is left unchanged.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                        EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(EventRegistrationToken token) override;
  // Accepted and held, but never raised.
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                         EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) override;
  // The completion handler gets the controller's script id on success and null otherwise.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  // The handler is optional; without it nothing waits for the reply.
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  // Unsupported calls return E_NOTIMPL and leave their out parameters untouched.
  HRESULT STDMETHODCALLTYPE CapturePreview(COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*,
                                           ICoreWebView2CapturePreviewCompletedHandler*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Reload() override;
  // Fails with E_INVALIDARG when the text is not JSON.
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE
  CallDevToolsProtocolMethod(LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*) override {
    return E_NOTIMPL;
  }
  // Fails with E_NOTIMPL when the controller gave no process id.
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* id) override;
  // No history is kept, so this is always FALSE.
  HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR,
                                                             ICoreWebView2DevToolsProtocolEventReceiver**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  // The reply carries handled and has_new_window.
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(ICoreWebView2DocumentTitleChangedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) override;
  HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(EventRegistrationToken token) override;
  // Always FALSE, through get_CanGoBack.
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override;
  // Handlers may set a response, which is sent to the controller whole.
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) override;
  // Passed to the controller as given; nothing is checked or stored here.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
                                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
                                                             COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) override;

 private:
  // Used by the add_ methods that the STANDIN_EVENT macro writes.
  template <class Handler>
  HRESULT add(HandlerList<Handler>& list, const char* event, Handler* handler, EventRegistrationToken* token);
  template <class Handler>
  HRESULT remove(HandlerList<Handler>& list, const char* event, EventRegistrationToken token);
  // Sends a decision even after close.
  void answer(nlohmann::json op) const;
  // Releases every handler list, including never_raised_.
  void release_handlers();

  // Shared with the settings and with pending request callbacks, which read closed from it.
  std::shared_ptr<ViewState> state_;
  Microsoft::WRL::ComPtr<WebViewSettings> settings_;
  // Set by Navigate, NavigateToString and uncancelled NavigationStarting events.
  std::string source_ = "about:blank";
  // Keeps connection_ended from raising ProcessFailed a second time.
  bool process_failed_raised_ = false;

  // One list per event that raise_event can raise.
  HandlerList<ICoreWebView2WebMessageReceivedEventHandler> web_message_;
  HandlerList<ICoreWebView2WebResourceRequestedEventHandler> resource_requested_;
  HandlerList<ICoreWebView2NavigationStartingEventHandler> navigation_starting_;
  // A separate list from navigation_starting_, so frame handlers see only frame navigations.
  HandlerList<ICoreWebView2NavigationStartingEventHandler> frame_navigation_starting_;
  HandlerList<ICoreWebView2NavigationCompletedEventHandler> navigation_completed_;
  HandlerList<ICoreWebView2NewWindowRequestedEventHandler> new_window_;
  // Raised by raise_event for a "process_failed" event and by connection_ended.
  HandlerList<ICoreWebView2ProcessFailedEventHandler> process_failed_;
  // Events the controller never raises: registering works, so that an engine that listens
  // to them is not turned away, and the handlers are held and released like the others.
  HandlerList<IUnknown> never_raised_;
};

}  // namespace quenloft::standin
