#pragma once
// An owning COM interface pointer: one reference, released when the owner goes, taken
// again on a copy.

#include <unknwn.h>

#include <utility>

namespace appshell::win32 {

// Copy and swap: the assignment by value is the move assignment too.
template <class T>
class ComPtr {  // NOLINT(cppcoreguidelines-special-member-functions): as said
 public:
  ComPtr() = default;
  // Adopts a reference the caller already holds (as every COM out-parameter hands over).
  explicit ComPtr(T* adopted) noexcept : p_(adopted) {}
  // Takes a new reference to `p` (a borrowed pointer, as COM callbacks hand them over).
  static ComPtr borrow(T* p) noexcept {
    if (p) p->AddRef();
    return ComPtr(p);
  }
  ComPtr(const ComPtr& other) noexcept : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() { reset(); }

  T* get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  // For an out-parameter: lets go of the current reference and takes the one written.
  T** put() noexcept {
    reset();
    return &p_;
  }
  void reset() noexcept {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Gives the reference away; the caller releases it.
  [[nodiscard]] T* detach() noexcept { return std::exchange(p_, nullptr); }

  // The object's interface U (named by `iid`: GCC does not read the interface ids that
  // headers attach with __declspec(uuid)), or an empty pointer when it has none.
  template <class U>
  ComPtr<U> query(const IID& iid) const noexcept {
    ComPtr<U> other;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(other.put()));
    return other;
  }
  // The object's interface U, or an empty pointer when it has none.
  template <class U>
  ComPtr<U> as() const noexcept {
    ComPtr<U> other;
    if (p_) p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(other.put()));
    return other;
  }

 private:
  T* p_ = nullptr;
};

}  // namespace appshell::win32
