#include "win32/webview2_loader.hpp"

#include "appshell/win32/co_task_text.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/ignored_failure.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

constexpr wchar_t kLoaderName[] = L"WebView2Loader.dll";

// What the loader and the runtime take from the process's environment to pick another
// browser, another profile or extra browser switches. Whoever starts the program sets these:
// "--remote-debugging-port" alone would open the page, and with it the shut-down and the
// clean-up, to every account on the machine over loopback. Builds with developer tools keep
// them, for attaching a debugger to the page.
constexpr const wchar_t* kBrowserOverrides[] = {
    L"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS",
    L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER",
    L"WEBVIEW2_USER_DATA_FOLDER",
    L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
};

void drop_browser_overrides() {
#if !QUENLOFT_DEVTOOLS
  for (const wchar_t* name : kBrowserOverrides) {
    if (SetEnvironmentVariableW(name, nullptr)) continue;
    const DWORD code = GetLastError();
    if (code != ERROR_ENVVAR_NOT_FOUND)
      report_ignored(system_error("removing " + from_wide(name) + " from the environment", code));
  }
#endif
}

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
  if (folder.empty()) return last_error("GetModuleFileNameW");
  const std::wstring path = folder + kLoaderName;
  Webview2Loader loader;
  // Before the DLL is loaded: a C runtime linked into it takes its copy of the environment then.
  drop_browser_overrides();
  // Its own dependencies from System32 only: it needs nothing else, and the folder it sits in
  // is the program's, which may be anyone's downloads folder. Never freed: the runtime's
  // threads and the completions it posts run the loader's code until the process ends, and
  // unloading it under them would leave them in code that is gone.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module) {
    const DWORD code = GetLastError();
    Error error = system_error("loading " + from_wide(path), code);
    // Only a file that is not there is missing; one that is there and does not load is broken.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool absent = (code == ERROR_MOD_NOT_FOUND || code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) &&
                        attributes == INVALID_FILE_ATTRIBUTES;
    if (absent) error.kind = ErrorKind::NotFound;
    return error;
  }
  loader.create_environment_ = entry_point<CreateEnvironment>(module, "CreateCoreWebView2EnvironmentWithOptions");
  loader.browser_version_ = entry_point<BrowserVersion>(module, "GetAvailableCoreWebView2BrowserVersionString");
  if (!loader.create_environment_ || !loader.browser_version_) {
    const DWORD code = GetLastError();
    return system_error("finding the entry points of " + from_wide(path), code);
  }
  return loader;
}

Result<std::string> Webview2Loader::browser_version() const {
  CoTaskText version;
  const HRESULT hr = browser_version_(nullptr, version.put());
  if (FAILED(hr)) return system_error("GetAvailableCoreWebView2BrowserVersionString", hr);
  std::string text = version.utf8();
  if (text.empty()) return make_error("no Microsoft Edge WebView2 Runtime is installed");
  return text;
}

}  // namespace appshell::win32
