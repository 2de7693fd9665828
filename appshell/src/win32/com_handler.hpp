#pragma once
// One COM object for every completion and event handler the engine registers: IUnknown with
// a reference count, and Invoke forwarding to a std::function. MinGW has no WRL's Callback.

#include <unknwn.h>

#include <atomic>
#include <functional>
#include <new>

#include "appshell/win32/com_ptr.hpp"

namespace appshell::win32 {

template <class Interface, class Method = decltype(&Interface::Invoke)>
class ComHandler;

// The targets are 64-bit, where COM has one calling convention, so the member pointer's type
// is matched without it.
template <class Interface, class... Args>
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): COM objects end in their own Release.
class ComHandler<Interface, HRESULT (Interface::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // A new handler with one reference, owned by the returned pointer.
  static ComPtr<Interface> make(const IID& iid, Function function) {
    auto* handler = new (std::nothrow) ComHandler(iid, std::move(function));
    ComPtr<Interface> out;
    if (handler) *out.put() = handler;
    return out;
  }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_ ? function_(args...) : S_OK; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, iid_) || IsEqualIID(riid, IID_IUnknown)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  ComHandler(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}
  IID iid_;
  Function function_;
  std::atomic<ULONG> references_ = 1;
};

}  // namespace appshell::win32
