#include "overlay/program_launch.hpp"

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"
#include "appshell/win32/wide_text.hpp"
#include "overlay/program_search.hpp"

namespace quenloft {
namespace {

bool is_real_handle(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

// The arguments never need quoting; only the program name is quoted.
std::wstring command_line(std::string_view name, std::span<const std::string_view> arguments) {
  std::string line;
  line += '"';
  line += name;
  line += '"';
  for (const std::string_view argument : arguments) {
    line += ' ';
    line += argument;
  }
  return appshell::win32::to_wide(line);
}

// Inheritable copies of this program's standard handles, for the child to receive. A GUI
// program usually has none; then the child gets none either.
class InheritedStdHandles {
 public:
  InheritedStdHandles() {
    constexpr std::array<DWORD, 3> kWhich = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (std::size_t i = 0; i < kWhich.size(); ++i) {
      const HANDLE own = GetStdHandle(kWhich[i]);
      if (!is_real_handle(own)) continue;
      any_ = true;
      HANDLE copy = nullptr;
      if (DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        copies_[i].reset(copy);
      }
    }
  }

  void apply_to(STARTUPINFOW& startup) const {
    if (!any_) return;
    startup.dwFlags |= STARTF_USESTDHANDLES;
    startup.hStdInput = copies_[0].get();
    startup.hStdOutput = copies_[1].get();
    startup.hStdError = copies_[2].get();
  }

 private:
  std::array<appshell::win32::UniqueHandle, 3> copies_;
  bool any_ = false;
};

}  // namespace

CommandResult launch_program(std::string_view name, std::span<const std::string_view> arguments,
                             std::span<const std::wstring> search_folders) {
  const std::optional<std::wstring> program = find_program(name, search_folders);
  if (!program) return CommandError{"program not found"};

  std::wstring line = command_line(name, arguments);
  const InheritedStdHandles std_handles;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std_handles.apply_to(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, nullptr,
                      nullptr, &startup, &started)) {
    return CommandError{appshell::win32::system_error_text(GetLastError())};
  }
  // Closed at once: the child runs on its own and its end is of no interest.
  const appshell::win32::UniqueHandle process(started.hProcess);
  const appshell::win32::UniqueHandle thread(started.hThread);
  return {};
}

}  // namespace quenloft
