// A window the end-to-end tests make so that "Close all windows" has something of another
// program to close: one visible, titled top-level window. It writes window.ready when it is
// up and window.closed when it is asked to close, into the folder given as its first
// argument; its title is the second argument.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <string>

namespace {

// Set once from the command line, read by the window procedure.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): as said
std::wstring g_folder;

void write_marker(const wchar_t* name, const std::string& text) {
  const std::wstring partial = g_folder + L"\\" + name + L".partial";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial.c_str(), (g_folder + L"\\" + name).c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == SC_CLOSE) write_marker(L"window.syscommand", "SC_CLOSE\n");
      break;
    case WM_CLOSE:
      write_marker(L"window.closed", "WM_CLOSE\n");
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

// WinMain rather than wWinMain: the arguments are read as UTF-16 below, and no toolchain
// needs an entry-point flag for it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 3) return 2;
  g_folder = args[1];
  const std::wstring title = args[2];
  LocalFree(args);

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"QuenloftEndToEndTestWindow";
  if (!RegisterClassExW(&window_class)) return 3;
  HWND window = CreateWindowExW(0, window_class.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 320, 200,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 4;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  write_marker(L"window.ready", std::to_string(reinterpret_cast<std::uintptr_t>(window)) + "\n");

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
