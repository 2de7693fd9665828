#pragma once
// Results, not exceptions: every fallible operation of the shell returns a value or an
// Error. The kind is for code that must tell failures apart; the description is for people
// and may change wording at any time, so no code compares it.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace appshell {

enum class ErrorKind {
  Failed,         // nothing more specific to say
  InvalidInput,   // an argument or a text that does not have the form it must have
  AlreadyExists,  // a second thing under a name or an id that must be unique
  NotFound,       // a window, a state, a manifest or a permission that is not there
  System,         // a call of the operating system failed; the description carries its text
};

// Where the code of a failed system call comes from: the two systems number their failures
// differently, and the same number means different things in each.
enum class SystemCodeKind {
  None,     // no call of the system failed, or it gave no code
  Win32,    // a DWORD error (GetLastError, or one a call returned)
  Hresult,  // an HRESULT, kept as its 32 bits
};

struct SystemCode {
  SystemCodeKind kind = SystemCodeKind::None;
  std::uint32_t value = 0;
};

struct Error {
  std::string description;
  ErrorKind kind = ErrorKind::Failed;
  // The system's own code beside its text, for code that must tell one failure of a call
  // from another without reading the description.
  SystemCode code{};
};

namespace detail {
// A value asked of an error, or an error of a value: a fault of the caller's. It ends the
// process with a report (exit code 101) in every build, rather than throwing out of a
// variant in release builds, where the assertions are gone. `description` is null when an
// error was asked of a success.
[[noreturn]] void wrong_side_of_result(const std::string* description) noexcept;

template <class E>
const std::string* description_of(const E& error) {
  if constexpr (requires { error.description; }) {
    return &error.description;
  } else if constexpr (requires { error.text; }) {
    return &error.text;
  } else {
    static const std::string none = "(an error without a description)";
    return &none;
  }
}
}  // namespace detail

// One shape for every result: a value (or nothing, for T = void) or an error of type E.
// The shell's own operations use appshell::Error; a program may give its own error type.
template <class T, class E = Error>
class [[nodiscard]] Result {
 public:
  // Implicit by design, so that a function returns its value or its error as it is.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return *value_or_end(); }
  const T& value() const& { return *value_or_end(); }
  T&& value() && { return std::move(*value_or_end()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }

  const E& error() const& { return *error_or_end(); }
  E&& error() && { return std::move(*error_or_end()); }

 private:
  T* value_or_end() const {
    T* value = std::get_if<0>(const_cast<std::variant<T, E>*>(&v_));
    if (!value) detail::wrong_side_of_result(detail::description_of(*std::get_if<1>(&v_)));
    return value;
  }
  E* error_or_end() const {
    E* error = std::get_if<1>(const_cast<std::variant<T, E>*>(&v_));
    if (!error) detail::wrong_side_of_result(nullptr);
    return error;
  }

  std::variant<T, E> v_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  // Implicit by design, as above.
  Result(E error) : error_(std::move(error)), failed_(true) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const E& error() const& {
    if (!failed_) detail::wrong_side_of_result(nullptr);
    return error_;
  }
  E&& error() && {
    if (!failed_) detail::wrong_side_of_result(nullptr);
    return std::move(error_);
  }

 private:
  E error_{};
  bool failed_ = false;
};

using Status = Result<void>;

inline Error make_error(std::string description) { return Error{std::move(description)}; }
inline Error make_error(ErrorKind kind, std::string description) { return Error{std::move(description), kind}; }

}  // namespace appshell
