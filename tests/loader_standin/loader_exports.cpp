// The loader's exported functions, as the program's engine finds them with GetProcAddress.

#include <WebView2.h>
#include <wrl/client.h>

#include <cwchar>
#include <cwctype>
#include <string>
#include <string_view>

#include "com_object.hpp"
#include "connection.hpp"
#include "environment.hpp"

using quenloft::standin::Connection;

namespace {

// What the real loader answers when no runtime is installed.
constexpr HRESULT kNoRuntime = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

std::string language_of(ICoreWebView2EnvironmentOptions* options) {
  if (!options) return {};
  LPWSTR language = nullptr;
  if (FAILED(options->get_Language(&language)) || !language) return {};
  std::string text = quenloft::standin::take_utf8(language);
  CoTaskMemFree(language);
  return text;
}

// Every WEBVIEW2_* variable of the process as the loader is called, name to value: the real
// loader takes its overrides of the browser from them.
nlohmann::json browser_overrides() {
  nlohmann::json found = nlohmann::json::object();
  LPWCH block = GetEnvironmentStringsW();
  if (!block) return found;
  constexpr std::wstring_view kPrefix = L"WEBVIEW2_";
  for (LPCWSTR entry = block; *entry; entry += std::wcslen(entry) + 1) {
    const std::wstring_view text(entry);
    const auto equals = text.find(L'=', 1);  // a leading '=' belongs to the name ("=C:")
    if (equals == std::wstring_view::npos || equals < kPrefix.size()) continue;
    std::wstring head(text.substr(0, kPrefix.size()));
    for (wchar_t& c : head) c = static_cast<wchar_t>(std::towupper(c));
    if (head != kPrefix) continue;
    found[quenloft::standin::take_utf8(std::wstring(text.substr(0, equals)).c_str())] =
        quenloft::standin::take_utf8(std::wstring(text.substr(equals + 1)).c_str());
  }
  FreeEnvironmentStringsW(block);
  return found;
}

}  // namespace

STDAPI CreateCoreWebView2EnvironmentWithOptions(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                                                ICoreWebView2EnvironmentOptions* environmentOptions,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  if (!handler) return E_POINTER;
  auto connection = Connection::for_current_port();
  if (!connection) return kNoRuntime;
  // Completions come through the message loop of the thread that made the connection.
  if (!(*connection)->on_ui_thread()) return RPC_E_WRONG_THREAD;
  Microsoft::WRL::ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
  (*connection)
      ->request({{"op", "create_environment"},
                 {"view", 0},
                 {"browser_folder", quenloft::standin::take_utf8(browserExecutableFolder)},
                 {"user_data_folder", quenloft::standin::take_utf8(userDataFolder)},
                 {"language", language_of(environmentOptions)},
                 {"overrides", browser_overrides()}},
                [link = *connection, done](const nlohmann::json& reply) {
                  const HRESULT hr = quenloft::standin::hresult_of(reply);
                  if (FAILED(hr)) {
                    done->Invoke(hr, nullptr);
                    return;
                  }
                  auto environment = quenloft::standin::make_com<quenloft::standin::Environment>(link);
                  done->Invoke(S_OK, environment.Get());
                });
  return S_OK;
}

STDAPI CreateCoreWebView2Environment(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  return CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler);
}

STDAPI GetAvailableCoreWebView2BrowserVersionString(PCWSTR, LPWSTR* versionInfo) {
  if (!versionInfo) return E_POINTER;
  *versionInfo = nullptr;
  if (!Connection::port_is_set()) return kNoRuntime;
  return quenloft::standin::give_string(std::wstring_view(quenloft::standin::kBrowserVersion), versionInfo);
}

// Only one browser version exists here; text order is enough to tell two apart.
STDAPI CompareBrowserVersions(PCWSTR version1, PCWSTR version2, int* result) {
  if (!version1 || !version2 || !result) return E_INVALIDARG;
  const int order = wcscmp(version1, version2);
  *result = order < 0 ? -1 : order > 0 ? 1 : 0;
  return S_OK;
}
