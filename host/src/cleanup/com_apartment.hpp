#pragma once
// A COM apartment on the calling thread for the length of one step. The clean-up runs on the
// program's work thread, which no apartment was set up for: the shell's calls may hand their
// work to COM objects, so each such step enters one first.

#include <windows.h>
#include <objbase.h>

namespace quenloft {

// Balanced only when this object took part in it: a thread already in another apartment
// (RPC_E_CHANGED_MODE) is left as it was.
class ComApartment {
 public:
  ComApartment()
      : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ComApartment() {
    if (initialized_) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool initialized_;
};

}  // namespace quenloft
