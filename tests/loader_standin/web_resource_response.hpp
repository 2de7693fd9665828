#pragma once
// The response the engine makes with CreateWebResourceResponse and hands back through
// WebResourceRequested, with its headers; the stand-in sends it to the controller whole.

#include <WebView2.h>
#include <wrl/client.h>

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "com_object.hpp"

namespace quenloft::standin {

class ResponseHeaders final : public ComObject<ICoreWebView2HttpResponseHeaders> {
 public:
  // `text` is "Name: value" lines separated by CRLF, as CreateWebResourceResponse takes them.
  explicit ResponseHeaders(std::string_view text);
  std::string text() const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) override;
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;

 private:
  const std::pair<std::string, std::string>* find(LPCWSTR name) const;
  std::vector<std::pair<std::string, std::string>> headers_;
};

class WebResourceResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
 public:
  WebResourceResponse(IStream* content, int status, std::string reason, const std::string& headers);

  // The `resource_response` op's fields: status, reason, headers, body (Base64).
  nlohmann::json describe() const;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
  HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override;
  HRESULT STDMETHODCALLTYPE put_StatusCode(int status) override;
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* reason) override;
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR reason) override;

 private:
  Microsoft::WRL::ComPtr<IStream> content_;
  int status_ = 200;
  std::string reason_;
  Microsoft::WRL::ComPtr<ResponseHeaders> headers_;
};

}  // namespace quenloft::standin
