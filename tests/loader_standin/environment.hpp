#pragma once
// ICoreWebView2Environment: makes views (each a `create_controller` op completed by the
// controller) and the responses the engine hands back for resource requests.

#include <WebView2.h>

#include <memory>

#include "com_object.hpp"
#include "connection.hpp"

namespace quenloft::standin {

// What the stand-in answers for the browser's version.
inline constexpr wchar_t kBrowserVersion[] = L"stand-in";

class Environment final : public ComObject<ICoreWebView2Environment> {
 public:
  explicit Environment(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override;
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                           EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(EventRegistrationToken) override { return S_OK; }

 private:
  std::shared_ptr<Connection> connection_;
};

}  // namespace quenloft::standin
