#pragma once
// Results, not exceptions: every fallible operation of the shell returns a value or an
// Error that says what went wrong.

#include <string>
#include <utility>
#include <variant>

namespace appshell {

struct Error {
  std::string description;
};

namespace detail {
// A value asked of an error, or an error of a value: a fault of the caller's. It ends the
// process with a report (exit code 101) in every build, rather than throwing out of a
// variant in release builds, where the assertions are gone.
[[noreturn]] void wrong_side_of_result(const Error* error) noexcept;
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return *value_or_end(); }
  const T& value() const& { return *value_or_end(); }
  T&& value() && { return std::move(*value_or_end()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }

  const Error& error() const& { return *error_or_end(); }
  Error&& error() && { return std::move(*error_or_end()); }

 private:
  T* value_or_end() const {
    T* value = std::get_if<0>(const_cast<std::variant<T, Error>*>(&v_));
    if (!value) detail::wrong_side_of_result(std::get_if<1>(&v_));
    return value;
  }
  Error* error_or_end() const {
    Error* error = std::get_if<1>(const_cast<std::variant<T, Error>*>(&v_));
    if (!error) detail::wrong_side_of_result(nullptr);
    return error;
  }

  std::variant<T, Error> v_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}  // NOLINT

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const {
    if (!failed_) detail::wrong_side_of_result(nullptr);
    return error_;
  }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

inline Error make_error(std::string description) { return Error{std::move(description)}; }

}  // namespace appshell
