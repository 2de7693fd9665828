/*
 * Makes the process's one WebView2 environment asynchronously and hands it to whoever waits for
 * it. start initialises COM, loads the loader once, checks that a runtime is installed, finds the
 * user-data folder, then asks the loader for an environment. The completion stores the environment
 * or the error, and finish passes that outcome to every callback queued by when_ready. A stored
 * failure ends all later attempts, and the user is told at most once for this object.
 */
#include "win32/webview2_environment.hpp"

#include <objbase.h>
#include <shlobj.h>

#include <utility>

#include "appshell/win32/co_task_text.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/wide_text.hpp"
#include "win32/com_handler.hpp"
#include "win32/missing_runtime_dialog.hpp"

namespace appshell::win32 {
namespace {

// %LOCALAPPDATA%\<identifier>\: per user and writable, unlike the exe's own folder, which
// may be read-only.
Result<std::wstring> user_data_folder(const std::string& app_identifier) {
  CoTaskText local;
  const HRESULT hr = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, local.put());
  if (FAILED(hr)) return system_error("SHGetKnownFolderPath(LocalAppData)", hr);
  // An empty identifier falls back to "appshell", giving <LocalAppData>\appshell\.
  const std::string name = app_identifier.empty() ? std::string("appshell") : app_identifier;
  return local.wide() + L"\\" + to_wide(name) + L"\\";
}

}  // namespace

Status Webview2Environment::start(const std::string& app_name, const std::string& app_identifier) {
  // A failure is kept and returned by every later call; nothing is tried again.
  if (failure_) return *failure_;
  // Already made or on its way: queued callers get it through finish.
  if (environment_ || creating_) return {};
  // Records the error, tells the user, and completes every queued callback with it before
  // returning it.
  auto fail = [&](Error error, MissingPiece missing = MissingPiece::runtime) -> Status {
    failure_ = error;
    tell_user(app_name, missing, error.description);
    finish(error);
    return error;
  };

  if (!com_ready_) {
    // The web view's objects live in the main thread's single-threaded apartment.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // RPC_E_CHANGED_MODE means the thread already has COM in another mode; that is accepted.
    if (FAILED(hr) && hr != RPC_E_CHANGED_MODE) return fail(system_error("CoInitializeEx", hr));
    com_ready_ = true;
  }
  if (!loader_) {
    auto loaded = Webview2Loader::load();
    if (!loaded) {
      // Absent maps to loader_missing; any other load error maps to loader_broken.
      const bool absent = loaded.error().kind == ErrorKind::NotFound;
      return fail(std::move(loaded).error(), absent ? MissingPiece::loader_missing : MissingPiece::loader_broken);
    }
    loader_.emplace(loaded.value());
  }
  if (auto version = loader_->browser_version(); !version) return fail(std::move(version).error());
  auto folder = user_data_folder(app_identifier);
  if (!folder) return fail(std::move(folder).error());

  // The completion keeps this number and a weak pointer, so it does nothing once superseded or
  // once the object is gone.
  const unsigned generation = ++generation_;
  std::weak_ptr<Webview2Environment> weak = weak_from_this();
  auto handler = ComHandler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::make(
      IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
      [weak, generation, app_name](HRESULT result, ICoreWebView2Environment* made) -> HRESULT {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return S_OK;
        self->creating_ = false;
        if (FAILED(result) || !made) {
          const Error error =
              system_error("CreateCoreWebView2EnvironmentWithOptions", FAILED(result) ? result : E_POINTER);
          self->failure_ = error;
          self->tell_user(app_name, MissingPiece::runtime, error.description);
          self->finish(error);
          return S_OK;
        }
        self->environment_ = ComPtr<ICoreWebView2Environment>::borrow(made);
        self->finish(self->environment_);
        return S_OK;
      });
  if (!handler) return fail(make_error("out of memory for the web view's environment"));
  // Set before the call, so a start made while it runs returns early.
  creating_ = true;
  const HRESULT hr = loader_->create_environment()(nullptr, folder.value().c_str(), nullptr, handler.get());
  if (FAILED(hr)) {
    creating_ = false;
    ++generation_;  // a late completion of the refused call is not taken
    return fail(system_error("CreateCoreWebView2EnvironmentWithOptions", hr));
  }
  return {};
}

void Webview2Environment::when_ready(Ready ready) {
  // A made environment comes before a stored failure.
  if (environment_) {
    ready(environment_);
    return;
  }
  if (failure_) {
    ready(*failure_);
    return;
  }
  waiting_.push_back(std::move(ready));
}

void Webview2Environment::forget(ICoreWebView2Environment* dead) {
  // Only the current environment is dropped; an older pointer leaves a newer one in place.
  if (environment_.get() == dead) environment_.reset();
}

void Webview2Environment::tell_user(const std::string& app_name, MissingPiece missing, const std::string& error) {
  if (told_) return;
  told_ = true;
  if (dialog_) dialog_(missing_runtime_notice(app_name, missing, error));
}

void Webview2Environment::finish(const Result<ComPtr<ICoreWebView2Environment>>& outcome) {
  // The list is emptied first, so callbacks queued while these run wait for the next outcome.
  auto waiting = std::exchange(waiting_, {});
  for (Ready& ready : waiting) ready(outcome);
}

}  // namespace appshell::win32
