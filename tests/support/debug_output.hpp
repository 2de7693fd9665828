#pragma once
// This process's debug output (OutputDebugString), read as a debugger gets it. The system
// hands each line to a debugger as an exception of its own kind; a vectored handler sees
// that exception first, in the process itself, whether a debugger is attached or not, and
// lets it go on to the system's own handling.

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

namespace quenloft::testing {

class DebugOutputListener {
 public:
  DebugOutputListener() : handler_(install(this)) {}
  ~DebugOutputListener() {
    RemoveVectoredExceptionHandler(handler_);
    std::lock_guard lock(mutex());
    active() = nullptr;
  }
  DebugOutputListener(const DebugOutputListener&) = delete;
  DebugOutputListener& operator=(const DebugOutputListener&) = delete;

  // Every line so far, as UTF-8. Windows hands a wide line over twice (wide, then converted
  // to the ANSI code page, for older debuggers); the wide form is kept where there was one.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex());
    return wide_.empty() ? ansi_ : wide_;
  }

 private:
  static constexpr DWORD kPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
  static constexpr DWORD kPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static DebugOutputListener*& active() {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the handler has no context.
    static DebugOutputListener* listener = nullptr;
    return listener;
  }
  // The listener is made active before its handler goes in, so the handler never runs without one.
  static PVOID install(DebugOutputListener* listener) {
    {
      std::lock_guard lock(mutex());
      active() = listener;
    }
    return AddVectoredExceptionHandler(1, &on_exception);
  }

  static LONG CALLBACK on_exception(EXCEPTION_POINTERS* exception) {
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if ((record.ExceptionCode != kPrint && record.ExceptionCode != kPrintWide) || record.NumberParameters < 2) {
      return EXCEPTION_CONTINUE_SEARCH;
    }
    std::lock_guard lock(mutex());
    if (DebugOutputListener* listener = active()) {
      if (record.ExceptionCode == kPrintWide) {
        listener->wide_.push_back(utf8_of(reinterpret_cast<const wchar_t*>(record.ExceptionInformation[1])));
      } else {
        listener->ansi_.emplace_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
      }
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  static std::string utf8_of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminator
    return out;
  }

  PVOID handler_ = nullptr;
  std::vector<std::string> wide_;
  std::vector<std::string> ansi_;
};

}  // namespace quenloft::testing
