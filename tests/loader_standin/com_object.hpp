#pragma once
// The reference counting and interface lookup every object of the stand-in shares, and the
// string hand-over the WebView2 interfaces use (the caller frees with CoTaskMemFree).

#include <objbase.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <wrl/client.h>

#include "appshell/win32/wide_text.hpp"

namespace quenloft::standin {

// The objects are handed out across a C ABI and may be released by the last holder on any
// thread, so the count is atomic and the object deletes itself.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;
  virtual ~ComObject() = default;

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Answers only the interfaces listed (IUnknown is the first of them); E_NOINTERFACE for
  // everything else, as a caller probing for newer interfaces expects.
  HRESULT answer_query(REFIID wanted, void** out, std::initializer_list<std::pair<const IID*, IUnknown*>> offered) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const auto& [iid, pointer] : offered) {
      if (IsEqualIID(wanted, *iid) || (IsEqualIID(wanted, IID_IUnknown) && iid == offered.begin()->first)) {
        pointer->AddRef();
        *out = pointer;
        return S_OK;
      }
    }
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> references_{1};
};

// Takes over a reference the caller already owns. Not ComPtr::Attach: MinGW-w64's adds a
// reference of its own, where Microsoft's does not, and every object made would leak.
template <class T>
Microsoft::WRL::ComPtr<T> adopt(T* owned) {
  Microsoft::WRL::ComPtr<T> pointer(owned);
  if (owned) owned->Release();
  return pointer;
}

// A new object, owned by the pointer returned (objects start with one reference).
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> make_com(Args&&... args) {
  return adopt(new T(std::forward<Args>(args)...));
}

// Hands an object to an out parameter, with the reference the caller then owns.
template <class Interface, class T>
HRESULT give_object(const Microsoft::WRL::ComPtr<T>& object, Interface** out) {
  if (!out) return E_POINTER;
  *out = object.Get();
  if (*out) (*out)->AddRef();
  return S_OK;
}

inline HRESULT give_string(std::wstring_view text, LPWSTR* out) {
  if (!out) return E_POINTER;
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (!copy) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
  copy[text.size()] = L'\0';
  *out = copy;
  return S_OK;
}

inline HRESULT give_string(std::string_view utf8, LPWSTR* out) {
  return give_string(appshell::win32::to_wide(utf8), out);
}

inline std::string take_utf8(LPCWSTR text) { return text ? appshell::win32::from_wide(text) : std::string(); }

}  // namespace quenloft::standin
