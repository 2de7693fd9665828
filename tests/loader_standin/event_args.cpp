#include "event_args.hpp"

namespace quenloft::standin {
namespace {

// Writes nothing when `out` is null, so the caller's memory is never touched on E_POINTER.
template <class T>
HRESULT give_value(T value, T* out) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Nulls the output first, when there is one, so a caller that ignores the failure does not read an
// uninitialised pointer; the result is E_NOTIMPL whether or not `out` was null.
HRESULT not_given(void** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

}  // namespace

// The table lists only this object's own event-args interface; each class below builds its
// QueryInterface the same way.
HRESULT WebMessageReceivedArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2WebMessageReceivedEventArgs, this}});
}
HRESULT WebMessageReceivedArgs::get_Source(LPWSTR* value) { return give_string(source_, value); }
HRESULT WebMessageReceivedArgs::get_WebMessageAsJson(LPWSTR* value) { return give_string(json_, value); }
HRESULT WebMessageReceivedArgs::TryGetWebMessageAsString(LPWSTR* value) {
  // A message that was not sent as a string has no text, so this fails with E_INVALIDARG and a
  // null output, while get_WebMessageAsJson still answers.
  if (!text_) {
    if (value) *value = nullptr;
    return E_INVALIDARG;
  }
  return give_string(*text_, value);
}

HRESULT WebResourceRequest::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2WebResourceRequest, this}});
}
HRESULT WebResourceRequest::get_Uri(LPWSTR* uri) { return give_string(uri_, uri); }
HRESULT WebResourceRequest::put_Uri(LPCWSTR uri) {
  // Replaces the stored URI, so a later get_Uri returns what the handler wrote.
  uri_ = take_utf8(uri);
  return S_OK;
}
HRESULT WebResourceRequest::get_Method(LPWSTR* method) { return give_string(method_, method); }
HRESULT WebResourceRequest::put_Method(LPCWSTR method) {
  method_ = take_utf8(method);
  return S_OK;
}
// The controller sends no request bodies: a request has none.
HRESULT WebResourceRequest::get_Content(IStream** content) { return give_value<IStream*>(nullptr, content); }
// Setting a body is refused, so get_Content keeps answering null.
HRESULT WebResourceRequest::put_Content(IStream*) { return E_NOTIMPL; }
// Requests carry no header object: the output is nulled and E_NOTIMPL returned.
HRESULT WebResourceRequest::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
  return not_given(reinterpret_cast<void**>(headers));
}

HRESULT WebResourceRequestedArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2WebResourceRequestedEventArgs, this}});
}
HRESULT WebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
  // request_ is made in the constructor; response_ is null until a handler calls put_Response.
  return give_object(request_, request);
}
HRESULT WebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
  return give_object(response_, response);
}
HRESULT WebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
  // The ComPtr keeps a reference to the response, and a null argument clears an earlier one.
  response_ = response;
  return S_OK;
}
HRESULT WebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  // No deferral is offered, so a handler has to set its response before it returns.
  return not_given(reinterpret_cast<void**>(deferral));
}
HRESULT WebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
  // Every request reports the ALL context, whatever resource was asked for.
  return give_value(COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL, context);
}

HRESULT NavigationStartingArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2NavigationStartingEventArgs, this}});
}
HRESULT NavigationStartingArgs::get_Uri(LPWSTR* uri) { return give_string(uri_, uri); }
HRESULT NavigationStartingArgs::get_IsUserInitiated(BOOL* value) { return give_value<BOOL>(user_initiated_, value); }
// No navigation is ever reported as a redirect.
HRESULT NavigationStartingArgs::get_IsRedirected(BOOL* value) { return give_value<BOOL>(FALSE, value); }
HRESULT NavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
  return not_given(reinterpret_cast<void**>(headers));
}
HRESULT NavigationStartingArgs::get_Cancel(BOOL* cancel) { return give_value<BOOL>(cancel_, cancel); }
HRESULT NavigationStartingArgs::put_Cancel(BOOL cancel) {
  // Any nonzero BOOL counts as cancel: put_Cancel(2) stores true, and get_Cancel then gives 1.
  cancel_ = cancel != FALSE;
  return S_OK;
}
HRESULT NavigationStartingArgs::get_NavigationId(UINT64* id) { return give_value(navigation_, id); }

HRESULT NavigationCompletedArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2NavigationCompletedEventArgs, this}});
}
HRESULT NavigationCompletedArgs::get_IsSuccess(BOOL* value) { return give_value<BOOL>(success_, value); }
HRESULT NavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
  // The status follows success only: a success gives UNKNOWN, and every failure gives
  // CONNECTION_ABORTED.
  return give_value(success_ ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN : COREWEBVIEW2_WEB_ERROR_STATUS_CONNECTION_ABORTED,
                    status);
}
HRESULT NavigationCompletedArgs::get_NavigationId(UINT64* id) { return give_value(navigation_, id); }

HRESULT NewWindowRequestedArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2NewWindowRequestedEventArgs, this}});
}
HRESULT NewWindowRequestedArgs::get_Uri(LPWSTR* uri) { return give_string(uri_, uri); }
HRESULT NewWindowRequestedArgs::put_NewWindow(ICoreWebView2* window) {
  // Keeps a reference to the window, so has_new_window can tell afterwards whether a handler
  // supplied one.
  new_window_ = window;
  return S_OK;
}
HRESULT NewWindowRequestedArgs::get_NewWindow(ICoreWebView2** window) { return give_object(new_window_, window); }
HRESULT NewWindowRequestedArgs::put_Handled(BOOL handled) {
  // Normalised like put_Cancel: any nonzero value is true.
  handled_ = handled != FALSE;
  return S_OK;
}
HRESULT NewWindowRequestedArgs::get_Handled(BOOL* handled) { return give_value<BOOL>(handled_, handled); }
// Every new-window request reports itself as user-initiated.
HRESULT NewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) { return give_value<BOOL>(TRUE, value); }
HRESULT NewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
  return not_given(reinterpret_cast<void**>(deferral));
}
HRESULT NewWindowRequestedArgs::get_WindowFeatures(ICoreWebView2WindowFeatures** features) {
  return not_given(reinterpret_cast<void**>(features));
}

HRESULT ProcessFailedArgs::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2ProcessFailedEventArgs, this}});
}
HRESULT ProcessFailedArgs::get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) {
  return give_value(kind_, kind);
}

}  // namespace quenloft::standin
