#pragma once
// The one flag that lets a countdown act at most once, and never after it was cancelled.

#include <atomic>

namespace quenloft {

struct ActionGuard {
  // false: the running countdown may still act; true: an action was claimed, or cancelled.
  std::atomic<bool> spent{false};

  // Each operation is one atomic exchange of the whole flag: nothing reads it without
  // writing it, so a claim can never interleave with a re-arm or a set.
  void rearm() { spent.exchange(false); }
  void set() { spent.exchange(true); }
  // True only for the caller that turned it from not spent to spent.
  bool claim() { return !spent.exchange(true); }
};

}  // namespace quenloft
