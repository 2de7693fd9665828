#include "window_closer/should_close.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "appshell/win32/system_function.hpp"
#include "appshell/win32/wide_text.hpp"
#include "window_closer/process_tree.hpp"

namespace quenloft {
namespace {

// The taskbars and the desktop: visible and titled, yet closing them would end the shell.
// Compared exactly, letter case included.
constexpr std::array<std::string_view, 4> kShellWindowClasses = {"Shell_TrayWnd", "Shell_SecondaryTrayWnd", "Progman",
                                                                 "WorkerW"};

// A window hidden by the compositor (another virtual desktop, a suspended app) looks
// visible to IsWindowVisible. Without a compositor the query fails: then it is not cloaked.
bool is_cloaked(HWND window, WindowAttributeQuery query) {
  if (!query) return false;
  DWORD cloaked = 0;
  const HRESULT result = query(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked);
  return SUCCEEDED(result) && cloaked != 0;
}

// Empty when the name cannot be read, so such a window is never excluded by its class.
std::string class_name(HWND window) {
  std::array<wchar_t, 256> buffer{};
  const int length = GetClassNameW(window, buffer.data(), static_cast<int>(buffer.size()));
  if (length <= 0) return {};
  return appshell::win32::from_wide(std::wstring_view(buffer.data(), static_cast<std::size_t>(length)));
}

bool is_shell_window(HWND window) {
  const std::string name = class_name(window);
  return std::find(kShellWindowClasses.begin(), kShellWindowClasses.end(), name) != kShellWindowClasses.end();
}

// A failed query leaves the id at 0, which is nobody's own id.
DWORD process_of(HWND window) {
  DWORD process_id = 0;
  (void)GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

}  // namespace

WindowAttributeQuery system_window_attribute_query() {
  static const auto query =
      appshell::win32::system_function<decltype(DwmGetWindowAttribute)>(L"dwmapi.dll", "DwmGetWindowAttribute");
  return query;
}

bool should_close(HWND window, const std::unordered_set<DWORD>& kept, WindowAttributeQuery query) {
  if (GetWindow(window, GW_OWNER) != nullptr) return false;
  if (!IsWindowVisible(window)) return false;
  if (GetWindowTextLengthW(window) <= 0) return false;
  if (is_cloaked(window, query)) return false;
  if (is_shell_window(window)) return false;
  // The program's own windows, and its web view's: closing the browser's would break the
  // overlay.
  return !kept.contains(process_of(window));
}

}  // namespace quenloft
