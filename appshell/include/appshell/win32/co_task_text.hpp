#pragma once
// A string that the system or the web view runtime hands out with CoTaskMemAlloc: freed
// once, read as UTF-8.

#include <objbase.h>

#include <string>
#include <utility>

#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {

class CoTaskText {
 public:
  CoTaskText() = default;
  CoTaskText(const CoTaskText&) = delete;
  CoTaskText& operator=(const CoTaskText&) = delete;
  ~CoTaskText() { CoTaskMemFree(text_); }

  // For the out-parameter of the call that allocates it.
  LPWSTR* put() {
    CoTaskMemFree(std::exchange(text_, nullptr));
    return &text_;
  }
  explicit operator bool() const { return text_ != nullptr; }
  std::string utf8() const { return text_ ? from_wide(text_) : std::string(); }
  // As the system gave it: a path goes back to the system without a round trip through UTF-8.
  std::wstring wide() const { return text_ ? std::wstring(text_) : std::wstring(); }

 private:
  LPWSTR text_ = nullptr;
};

}  // namespace appshell::win32
