#include "environment.hpp"

#include <cstdint>
#include <string>

#include <wrl/client.h>

#include "view_state.hpp"
#include "web_resource_response.hpp"
#include "web_view_controller.hpp"

namespace quenloft::standin {

HRESULT Environment::QueryInterface(REFIID iid, void** out) {
  return answer_query(iid, out, {{&IID_ICoreWebView2Environment, this}});
}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Checks run in this order, so a null handler gives E_POINTER even when the window or thread is
  // also wrong.
  if (!handler) return E_POINTER;
  if (!parent || !IsWindow(parent)) return E_INVALIDARG;
  if (!connection_->on_ui_thread()) return RPC_E_WRONG_THREAD;
  // Taken before the request so that the op and the ViewState built from the reply name the same
  // view.
  const int view = connection_->next_view_number();
  // Holds a reference to the handler so it stays alive until the reply arrives, after this call
  // has returned.
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler> done(handler);
  connection_->request({{"op", "create_controller"},
                        {"view", view},
                        {"hwnd", static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(parent))}},
                       [connection = connection_, view, parent, done](const nlohmann::json& reply) {
                         const HRESULT hr = hresult_of(reply);
                         // A reply that succeeds after the connection has died still fails, with
                         // kConnectionGone; a failing reply passes its own HRESULT through
                         // unchanged.
                         if (FAILED(hr) || !connection->alive()) {
                           done->Invoke(FAILED(hr) ? hr : kConnectionGone, nullptr);
                           return;
                         }
                         ControllerAbilities abilities;
                         // A reply without controller2 counts as true.
                         abilities.controller2 = reply.value("controller2", true);
                         // The JSON number is cut to 32 bits and read as an HRESULT, so 2147500037
                         // (0x80004005) gives a failing code, and a missing key gives 0, which is
                         // S_OK.
                         abilities.background = static_cast<HRESULT>(
                             static_cast<std::uint32_t>(reply.value("background_hr", std::int64_t{0})));
                         auto state = std::make_shared<ViewState>(connection, view);
                         // A reply without browser_pid leaves the process id 0.
                         state->browser_process = reply.value("browser_pid", std::uint32_t{0});
                         auto controller = make_com<WebViewController>(std::move(state), parent, abilities);
                         done->Invoke(S_OK, controller.Get());
                       });
  return S_OK;
}

HRESULT Environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** response) {
  // Only the out pointer is checked; content and status go to the response as given, and reason
  // and headers are stored as UTF-8.
  if (!response) return E_POINTER;
  *response = new WebResourceResponse(content, status, take_utf8(reason), take_utf8(headers));
  return S_OK;
}

HRESULT Environment::get_BrowserVersionString(LPWSTR* version) {
  return give_string(std::wstring_view(kBrowserVersion), version);
}

HRESULT Environment::add_NewBrowserVersionAvailable(ICoreWebView2NewBrowserVersionAvailableEventHandler*,
                                                    EventRegistrationToken* token) {
  // No new version ever comes: the handler is not kept.
  if (!token) return E_POINTER;
  // The token is still filled, so the caller has a value to pass to
  // remove_NewBrowserVersionAvailable, which accepts any token.
  token->value = connection_->next_token();
  return S_OK;
}

}  // namespace quenloft::standin
