#include "overlay/system_error_text.hpp"

#include <windows.h>

#include <array>
#include <string_view>

#include "appshell/wide_text.hpp"

namespace quenloft {
namespace {

constexpr DWORD kNtFacilityBit = 0x10000000;
constexpr DWORD kMessageCapacity = 2048;  // UTF-16 units

bool is_white_space(wchar_t c) {
  switch (c) {
    case u'\t': case u'\n': case u'\v': case u'\f': case u'\r': case u' ':
    case u'\u0085': case u'\u00A0': case u'\u1680': case u'\u2028': case u'\u2029':
    case u'\u202F': case u'\u205F': case u'\u3000':
      return true;
    default:
      return c >= u'\u2000' && c <= u'\u200A';
  }
}

}  // namespace

std::string system_error_message(std::uint32_t code) {
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  HMODULE source = nullptr;
  DWORD lookup = code;
  if ((code & kNtFacilityBit) != 0) {
    // An NTSTATUS carried in a Win32 error: its text is in NTDLL's table, under the
    // status without the facility bit. NTDLL is in every process, so it is never loaded.
    source = GetModuleHandleW(L"NTDLL.DLL");
    if (source != nullptr) {
      lookup = code & ~kNtFacilityBit;
      flags |= FORMAT_MESSAGE_FROM_HMODULE;
    }
  }

  std::array<wchar_t, kMessageCapacity> buffer{};
  const DWORD length = FormatMessageW(flags, source, lookup, 0, buffer.data(), kMessageCapacity, nullptr);
  if (length == 0) {
    const DWORD failure = GetLastError();
    return "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
           std::to_string(failure) + ")";
  }

  std::wstring_view message(buffer.data(), length);
  while (!message.empty() && is_white_space(message.back())) message.remove_suffix(1);
  return appshell::from_wide(message);
}

std::string system_error_text(std::uint32_t code) {
  return system_error_message(code) + " (os error " + std::to_string(code) + ")";
}

}  // namespace quenloft
