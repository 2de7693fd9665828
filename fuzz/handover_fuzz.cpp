// Fuzzes the hand-over decoder with what any program can send to the instance window: any
// bytes, any size, NULs anywhere or none. libFuzzer's buffer is exactly `size` long, so
// AddressSanitizer catches a read past the message's end. Beyond that it checks what the
// running instance relies on: the fields are valid UTF-8 without the separator or a NUL; a
// valid text reads back as it was sent; and what was read, handed over again, reads the same.

#include <cstdint>
#include <string>
#include <string_view>

#include "appshell/utf8.hpp"
#include "fuzz_check.hpp"
#include "single_instance/handover_text.hpp"

namespace {

void require(bool holds, const char* what) { fuzz::require(holds, "handover fuzz", what); }

void require_clean(const std::string& field) {
  require(appshell::utf8::decode(field).has_value(), "a field is not valid UTF-8");
  require(field.find('|') == std::string::npos, "a field holds the separator");
  require(field.find('\0') == std::string::npos, "a field holds a NUL");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const quenloft::Handover handover = quenloft::decode_handover(bytes);
  require_clean(handover.working_directory);
  for (const std::string& argument : handover.arguments) require_clean(argument);

  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  std::string joined = handover.working_directory;
  for (const std::string& argument : handover.arguments) joined += "|" + argument;
  if (appshell::utf8::decode(text)) require(joined == text, "a valid text read back differently");

  // A launch always sends at least its program's name, so only a read with arguments is
  // one that a launch could send again.
  if (!handover.arguments.empty()) {
    const std::string again = quenloft::build_handover_text(handover.working_directory, handover.arguments);
    require(!again.empty() && again.back() == '\0', "a hand-over was built without its NUL");
    const quenloft::Handover reread = quenloft::decode_handover(again);
    require(reread.working_directory == handover.working_directory && reread.arguments == handover.arguments,
            "a hand-over built again reads differently");
  }
  return 0;
}
