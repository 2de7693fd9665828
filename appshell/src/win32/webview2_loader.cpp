#include "win32/webview2_loader.hpp"

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

std::wstring own_folder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

template <class F>
F entry_point(HMODULE module, const char* name) {
  // GetProcAddress's generic type is the only way to an export.
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

Result<Webview2Loader> Webview2Loader::load() {
  const std::wstring folder = own_folder();
  if (folder.empty()) return make_error(last_error_text("GetModuleFileNameW"));
  const std::wstring path = folder + kLoaderName;
  Webview2Loader loader;
  // The folder of the DLL itself for its own dependencies, then System32; never the
  // current folder or PATH.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) return make_error(last_error_text("loading " + from_wide(path)));
  loader.create_environment_ = entry_point<CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions");
  loader.browser_version_ = entry_point<BrowserVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
  if (!loader.create_environment_ || !loader.browser_version_) {
    return make_error(last_error_text("finding the entry points of " + from_wide(path)));
  }
  return loader;
}

Result<std::string> Webview2Loader::browser_version() const {
  LPWSTR version = nullptr;
  const HRESULT hr = browser_version_(nullptr, &version);
  std::wstring text = version ? std::wstring(version) : std::wstring();
  if (version) CoTaskMemFree(version);
  if (FAILED(hr)) return make_error(hresult_text("GetAvailableCoreWebView2BrowserVersionString", hr));
  if (text.empty()) return make_error("no Microsoft Edge WebView2 Runtime is installed");
  return from_wide(text);
}

}  // namespace appshell::win32
