#pragma once
#include <cstdint>

namespace appshell {

struct RunEvent {
  enum class Kind : std::uint8_t {
    Ready,  // the event loop has started
    Exit,   // the event loop has ended; the process ends with `exit_code` after the clean-up
  };
  Kind kind = Kind::Ready;
  int exit_code = 0;
};

}  // namespace appshell
