#include "appshell/win32/error_text.hpp"

#include <array>
#include <cstdio>
#include <optional>

#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

constexpr DWORD kNtFacilityBit = 0x10000000;
constexpr DWORD kMessageCapacity = 2048;  // UTF-16 units

bool is_white_space(wchar_t c) {
  switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u' ':
    case u'\u0085':
    case u'\u00A0':
    case u'\u1680':
    case u'\u2028':
    case u'\u2029':
    case u'\u202F':
    case u'\u205F':
    case u'\u3000':
      return true;
    default:
      return c >= u'\u2000' && c <= u'\u200A';
  }
}

// The system's message table entry for `code`, trimmed; nullopt when it has none, with
// FormatMessageW's own error left as the thread's last error.
std::optional<std::string> message_for(DWORD code) {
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
  if (length == 0) return std::nullopt;
  std::wstring_view message(buffer.data(), length);
  while (!message.empty() && is_white_space(message.back())) message.remove_suffix(1);
  return from_wide(message);
}

}  // namespace

std::string system_error_message(std::uint32_t code) {
  if (auto message = message_for(code)) return *message;
  const DWORD failure = GetLastError();
  return "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " + std::to_string(failure) + ")";
}

std::string system_error_text(std::uint32_t code) {
  return system_error_message(code) + " (os error " + std::to_string(code) + ")";
}

namespace {

std::string win32_error_text(std::string_view what, DWORD code) {
  std::string text = std::string(what) + " failed (error " + std::to_string(code) + ")";
  if (auto message = message_for(code); message && !message->empty()) text += ": " + *message;
  return text;
}

}  // namespace

std::string last_error_text(std::string_view what) { return win32_error_text(what, GetLastError()); }

Error system_error(std::string_view what, DWORD code) {
  return Error{win32_error_text(what, code), ErrorKind::System, SystemCode{SystemCodeKind::Win32, code}};
}

Error last_error(std::string_view what) { return system_error(what, GetLastError()); }

namespace {

std::string hresult_hex(HRESULT result) {
  std::array<char, 32> hex{};
  std::snprintf(hex.data(), hex.size(), "HRESULT 0x%08lX", static_cast<unsigned long>(result));
  return hex.data();
}

// A Win32 error carried in an HRESULT has its own text under the bare code.
std::optional<std::string> hresult_message(HRESULT result) {
  const DWORD code = HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : static_cast<DWORD>(result);
  auto message = message_for(code);
  if (message && message->empty()) return std::nullopt;
  return message;
}

}  // namespace

std::string hresult_text(HRESULT result) {
  if (auto message = hresult_message(result)) return *message + " (" + hresult_hex(result) + ")";
  return hresult_hex(result);
}

std::string hresult_text(std::string_view what, HRESULT result) {
  std::string text = std::string(what) + " failed (" + hresult_hex(result) + ")";
  if (auto message = hresult_message(result)) text += ": " + *message;
  return text;
}

Error system_error(std::string_view what, HRESULT result) {
  return Error{hresult_text(what, result), ErrorKind::System,
               SystemCode{SystemCodeKind::Hresult, static_cast<std::uint32_t>(result)}};
}

}  // namespace appshell::win32
