#pragma once
// The event arguments the stand-in raises, each made from one controller event and read by
// the engine's handlers; what a handler decides is read back from them afterwards.

#include <WebView2.h>
#include <wrl/client.h>

#include <optional>
#include <string>

#include "com_object.hpp"

namespace quenloft::standin {

// Carries one web message; its getters hand out copies of the source, the JSON text and, for a
// string message, the text.
class WebMessageReceivedArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `text` is set for a string message; `json` is always the message as JSON text.
  WebMessageReceivedArgs(std::string source, std::optional<std::string> text, std::string json)
      : source_(std::move(source)), text_(std::move(text)), json_(std::move(json)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override;

 private:
  std::string source_;
  // Left empty for a non-string message, which makes TryGetWebMessageAsString fail.
  std::optional<std::string> text_;
  std::string json_;
};

// A request whose URI and method a handler can rewrite through put_Uri and put_Method; it has no
// body and no header object.
class WebResourceRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
 public:
  WebResourceRequest(std::string uri, std::string method) : uri_(std::move(uri)), method_(std::move(method)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override;
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR method) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

 private:
  std::string uri_;
  std::string method_;
};

class WebResourceRequestedArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  // The request object is built here from the URI and method, so get_Request has something to
  // return from the start.
  WebResourceRequestedArgs(std::string uri, std::string method)
      : request_(make_com<WebResourceRequest>(std::move(uri), std::move(method))) {}
  // A raw pointer with no reference added: it is valid only while these args hold the response,
  // and null when no handler set one.
  ICoreWebView2WebResourceResponse* response() const { return response_.Get(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;

 private:
  Microsoft::WRL::ComPtr<WebResourceRequest> request_;
  // Empty until put_Response, which is how the raising code tells that no handler answered.
  Microsoft::WRL::ComPtr<ICoreWebView2WebResourceResponse> response_;
};

class NavigationStartingArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::string uri, bool user_initiated, UINT64 navigation)
      : uri_(std::move(uri)), user_initiated_(user_initiated), navigation_(navigation) {}
  // Read after the handlers run; false unless one of them called put_Cancel with a nonzero value.
  bool cancelled() const { return cancel_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override;
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

 private:
  std::string uri_;
  bool user_initiated_ = false;
  // Returned unchanged by get_NavigationId.
  UINT64 navigation_ = 0;
  // Starts false, so a navigation goes ahead when no handler cancels it.
  bool cancel_ = false;
};

class NavigationCompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  NavigationCompletedArgs(bool success, UINT64 navigation) : success_(success), navigation_(navigation) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

 private:
  // Also chooses the web error status that get_WebErrorStatus reports.
  bool success_ = true;
  UINT64 navigation_ = 0;
};

class NewWindowRequestedArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  explicit NewWindowRequestedArgs(std::string uri) : uri_(std::move(uri)) {}
  // Read after the handlers run; true only if a handler set Handled to a nonzero value.
  bool handled() const { return handled_; }
  // True once a handler has passed a non-null window to put_NewWindow.
  bool has_new_window() const { return new_window_ != nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* window) override;
  HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** window) override;
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
  HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** features) override;

 private:
  std::string uri_;
  bool handled_ = false;
  // Holds a reference to the window a handler supplied; null when none did.
  Microsoft::WRL::ComPtr<ICoreWebView2> new_window_;
};

class ProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override;

 private:
  // Has no default value; the only constructor always sets it.
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

}  // namespace quenloft::standin
