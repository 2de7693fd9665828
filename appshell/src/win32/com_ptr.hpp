#pragma once
// An owning COM interface pointer: one reference, released once. MinGW has no WRL, and the
// engine needs no more of it than this.

#include <unknwn.h>

#include <utility>

namespace appshell::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes a new reference to `p` (a borrowed pointer, as COM callbacks hand them over).
  static ComPtr borrow(T* p) {
    if (p) p->AddRef();
    return ComPtr(p);
  }
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  void reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For the out-parameter of a call that hands over a reference.
  T** put() {
    reset();
    return &p_;
  }

  // Another interface of the same object, or an empty pointer when it has none.
  template <class U>
  ComPtr<U> query(const IID& iid) const {
    ComPtr<U> out;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  explicit ComPtr(T* p) : p_(p) {}
  T* p_ = nullptr;
};

}  // namespace appshell::win32
