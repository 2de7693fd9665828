#include "win32/win32_runtime.hpp"

#include "appshell/win32.hpp"
#include "win32/monitors.hpp"
#include "win32/native_webview_window.hpp"
#include "win32/null_webview_engine.hpp"
#include "win32/webview2_engine.hpp"

namespace appshell::win32 {

std::unique_ptr<Runtime> make_runtime() { return make_runtime(RuntimeOptions{}); }

std::unique_ptr<Runtime> make_runtime(RuntimeOptions options) {
  if (options.engine == WebviewEngineKind::draws_nothing) {
    return std::make_unique<Win32Runtime>(std::make_unique<NullWebviewEngine>(), options.page_load_bound);
  }
  // The notice is told from the loop, after whatever step found the runtime missing: the
  // set-up step then finishes, tray icon included, before a box that waits for the user.
  // The runtime owns the engine that holds this, so the pointer outlives every call.
  auto runtime_slot = std::make_shared<Runtime*>(nullptr);
  MissingRuntimeDialog later =
      [runtime_slot, dialog = std::move(options.missing_runtime_dialog)](const MissingRuntimeNotice& notice) {
        if (!dialog) return;
        if (Runtime* runtime = *runtime_slot) {
          runtime->post([dialog, notice] { dialog(notice); });
        } else {
          dialog(notice);
        }
      };
  auto runtime =
      std::make_unique<Win32Runtime>(std::make_unique<Webview2Engine>(std::move(later)), options.page_load_bound);
  *runtime_slot = runtime.get();
  return runtime;
}

Win32Runtime::~Win32Runtime() {
  trays_.reset();  // the icons go before the window that owns them
  if (message_window_) SetWindowLongPtrW(message_window_.get(), GWLP_USERDATA, 0);
}

Result<std::optional<Monitor>> Win32Runtime::primary_monitor() {
  auto monitors = list_monitors();
  if (!monitors) return std::move(monitors).error();
  for (ListedMonitor& m : monitors.value()) {
    if (m.primary) return std::optional<Monitor>(std::move(m.monitor));
  }
  return std::optional<Monitor>();
}

Result<std::vector<Monitor>> Win32Runtime::available_monitors() {
  auto monitors = list_monitors();
  if (!monitors) return std::move(monitors).error();
  std::vector<Monitor> out;
  for (ListedMonitor& m : monitors.value()) out.push_back(std::move(m.monitor));
  return out;
}

Result<std::unique_ptr<NativeWindow>> Win32Runtime::create_window(const WindowSpec& spec) {
  auto monitors = list_monitors();
  // Without a monitor list the logical geometry is taken at scale 1.
  return NativeWebviewWindow::create(spec, monitors ? monitors.value() : std::vector<ListedMonitor>{}, *engine_,
                                     events_, page_load_bound_);
}

Status Win32Runtime::add_tray(const TraySpec& spec) {
  if (Status s = ensure_message_window(); !s) return s;
  return trays_->add(spec);
}

void Win32Runtime::remove_tray(std::string_view id) {
  if (trays_) trays_->remove(id);
}

}  // namespace appshell::win32
