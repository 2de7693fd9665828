/*
 * Makes the hidden instance window and answers its messages. create_instance_window passes a heap
 * InstanceWindowData through CreateWindowExW, and WM_CREATE stores it as the window's user data. A
 * WM_COPYDATA tagged with kForwardCopyDataTag is decoded as a hand-over and passed to the stored
 * callback. WM_DESTROY takes the record back and deletes it, so the caller owns the record only
 * until CreateWindowExW returns a window.
 */
#include "single_instance/instance_window.hpp"

#include "appshell/fatal.hpp"
#include "appshell/win32/wide_text.hpp"
#include "single_instance/handover_text.hpp"

namespace quenloft {

namespace {

constexpr DWORD kInstanceWindowExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
static_assert(kInstanceWindowExStyle == 0x080800A0);
static_assert(sizeof(WNDCLASSEXW) == 80);

// Null before WM_CREATE has stored the record and after WM_DESTROY has cleared it.
InstanceWindowData* window_data(HWND window) {
  return reinterpret_cast<InstanceWindowData*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void receive_handover(HWND window, const COPYDATASTRUCT& message) {
  InstanceWindowData* data = window_data(window);
  if (!data || !data->callback) return;
  // A null lpData decodes as an empty view, giving an empty working directory and no arguments.
  const std::string_view bytes =
      message.lpData ? std::string_view(static_cast<const char*>(message.lpData), message.cbData) : std::string_view();
  Handover handover = decode_handover(bytes);
  data->callback(data->app, std::move(handover.arguments), std::move(handover.working_directory));
}

}  // namespace

LRESULT CALLBACK single_instance_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    case WM_DESTROY: {
      // The unique_ptr deletes the record when this case returns, and the user data is zeroed so
      // that any later message finds no record.
      std::unique_ptr<InstanceWindowData> data(window_data(window));
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return 0;
    }
    case WM_COPYDATA: {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      // A window procedure is the system's frame: what the callback throws ends here.
      if (copy && copy->dwData == kForwardCopyDataTag) {
        appshell::run_guarded("the hand-over", [&] { receive_handover(window, *copy); });
      }
      // TRUE is returned for every WM_COPYDATA, tagged or not, so the sender's answer does not
      // tell whether a hand-over was taken.
      return TRUE;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_instance_window(const InstanceNames& names, std::unique_ptr<InstanceWindowData> data) {
  const std::vector<wchar_t> class_name = appshell::win32::to_wide_string(names.window_class);
  const std::vector<wchar_t> title = appshell::win32::to_wide_string(names.window_title);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = 0;
  window_class.lpfnWndProc = single_instance_window_proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = class_name.data();
  RegisterClassExW(&window_class);  // already registered by an earlier instance of this process: fine

  HWND window = CreateWindowExW(kInstanceWindowExStyle, class_name.data(), title.data(), 0, 0, 0, 0, 0, nullptr,
                                nullptr, GetModuleHandleW(nullptr), data.get());
  // WM_CREATE has handed the record to the window, which deletes it on WM_DESTROY. Without
  // a window no WM_CREATE was answered, and the record is still ours to delete.
  if (window) {
    (void)data.release();
    SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
  }
  return window;
}

}  // namespace quenloft
