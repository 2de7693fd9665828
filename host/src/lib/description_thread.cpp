#include "lib/description_thread.hpp"

#include <windows.h>

#include <functional>

#include "appshell/fatal.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"

namespace quenloft {
namespace {

constexpr SIZE_T kDescriptionStackBytes = SIZE_T{8} * 1024 * 1024;

// Looked up at run time: older MinGW headers do not declare it, and a name is a nicety.
void name_thread(HANDLE thread, const wchar_t* name) {
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  auto set = reinterpret_cast<SetThreadDescriptionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set) set(thread, name);
}

DWORD WINAPI run_job(LPVOID parameter) {
  // The thread's entry is the system's frame: an exception must end here, with its report.
  appshell::run_guarded("the description thread", [&] { (*static_cast<std::function<void()>*>(parameter))(); });
  return 0;
}

}  // namespace

appshell::Status run_on_description_thread(std::function<void()> job) {
  return run_on_thread_with_stack(std::move(job), kDescriptionStackBytes);
}

// A thread of the system's, not std::thread: only that way does it get its 8 MiB stack.
appshell::Status run_on_thread_with_stack(std::function<void()> job, std::size_t stack_bytes) {
  const appshell::win32::UniqueHandle thread = appshell::win32::own_handle(
      CreateThread(nullptr, stack_bytes, run_job, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  if (!thread) {
    // Described by the system's text alone: the start-up report puts its own words before it.
    const DWORD code = GetLastError();
    appshell::Error error = appshell::win32::system_error("CreateThread", code);
    error.description = appshell::win32::system_error_text(code);
    return error;
  }
  name_thread(thread.get(), L"creates the generated application description");
  WaitForSingleObject(thread.get(), INFINITE);
  return {};
}

}  // namespace quenloft
