#pragma once
// Results, not exceptions: every fallible operation of the shell returns a value or an
// Error. The kind is for code that must tell failures apart; the description is for people
// and may change wording at any time, so no code compares it.

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace appshell {

enum class ErrorKind {
  Failed,          // nothing more specific to say
  InvalidInput,    // an argument or a text that does not have the form it must have
  AlreadyExists,   // a second thing under a name or an id that must be unique
  NotFound,        // a window, a state, a manifest or a permission that is not there
  System,          // a call of the operating system failed; the description carries its text
  ProcessEnded,    // a plugin's set-up ended the process (a later launch handed over)
};

struct Error {
  std::string description;
  ErrorKind kind = ErrorKind::Failed;
};

// One shape for every result: a value (or nothing, for T = void) or an error of type E.
// The shell's own operations use appshell::Error; a program may give its own error type.
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }

  const E& error() const& { assert(!ok()); return std::get<1>(v_); }
  E&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(E error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& { assert(failed_); return error_; }
  E&& error() && { assert(failed_); return std::move(error_); }

 private:
  E error_{};
  bool failed_ = false;
};

using Status = Result<void>;

inline Error make_error(std::string description) { return Error{std::move(description)}; }
inline Error make_error(ErrorKind kind, std::string description) { return Error{std::move(description), kind}; }

}  // namespace appshell
