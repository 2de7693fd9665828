#pragma once
// The outcome of one of the program's commands: success with no value, or an error whose
// text the page's call is rejected with.

#include <cassert>
#include <string>
#include <utility>

namespace quenloft {

struct CommandError {
  std::string text;
};

class [[nodiscard]] CommandResult {
 public:
  CommandResult() = default;
  CommandResult(CommandError error) : error_(std::move(error)), failed_(true) {}  // NOLINT: implicit by design

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const CommandError& error() const& { assert(failed_); return error_; }
  CommandError&& error() && { assert(failed_); return std::move(error_); }

 private:
  CommandError error_;
  bool failed_ = false;
};

}  // namespace quenloft
