/*
 * Reads this launch's current directory and command-line arguments and converts both to UTF-8 for
 * the hand-over text.
 */
#include "single_instance/launch_details.hpp"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string_view>

#include "appshell/win32/wide_text.hpp"

namespace quenloft {

namespace {

// CommandLineToArgvW's array must be freed with LocalFree; this deleter does so once the arguments
// have been copied out.
struct LocalFreer {
  void operator()(LPWSTR* argv) const { LocalFree(argv); }
};

}  // namespace

std::string current_directory_text() {
  std::wstring directory(MAX_PATH, L'\0');
  // Grows the buffer until the directory fits, since only a result below the buffer size is a
  // length without the NUL. For example, a 300-unit directory in the 260-unit buffer returns 301,
  // and the retry with 301 units returns 300.
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data());
    if (length == 0) return {};
    if (length < directory.size()) {
      directory.resize(length);
      break;
    }
    directory.resize(length);  // too small: `length` counts the NUL as well
  }
  // A directory that is not valid Unicode is sent as no directory at all, not as a guess.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, directory.data(),
                                       static_cast<int>(directory.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string text(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, directory.data(), static_cast<int>(directory.size()), text.data(),
                      size, nullptr, nullptr);
  return text;
}

std::vector<std::string> launch_arguments() {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  if (!argv) return arguments;
  for (int i = 0; i < count; ++i) {
    const wchar_t* argument = argv.get()[i];
    arguments.push_back(appshell::win32::from_wide(argument));
  }
  return arguments;
}

}  // namespace quenloft
