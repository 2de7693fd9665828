#pragma once
// The handlers registered for one event. A handler is held as a COM pointer from add_* until
// its token is removed or the view closes. Raising works on a copy, so a handler may remove
// itself or another while it runs; one removed meanwhile (or by a close) is not called.

#include <windows.h>

#include <eventtoken.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quenloft::standin {

template <class Handler>
class HandlerList {
 public:
  using handler_type = Handler;

  HRESULT add(Handler* handler, EventRegistrationToken* token, std::int64_t value) {
    if (!handler || !token) return E_POINTER;
    entries_.emplace_back(value, handler);
    token->value = value;
    return S_OK;
  }
  // True when the token named a handler of this list.
  bool remove(EventRegistrationToken token) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if (it->first == token.value) {
        entries_.erase(it);
        return true;
      }
    }
    return false;
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }

  template <class Sender, class Args>
  void raise(Sender* sender, Args* args) const {
    const auto snapshot = entries_;
    for (const auto& entry : snapshot) {
      if (contains(entry.first)) entry.second->Invoke(sender, args);
    }
  }

 private:
  bool contains(std::int64_t value) const {
    return std::ranges::any_of(entries_, [value](const auto& entry) { return entry.first == value; });
  }

  std::vector<std::pair<std::int64_t, Microsoft::WRL::ComPtr<Handler>>> entries_;
};

}  // namespace quenloft::standin
