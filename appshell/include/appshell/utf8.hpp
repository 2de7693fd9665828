#pragma once
// UTF-8 inside the shell; these are the conversions at its edges.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace appshell::utf8 {

// Decodes UTF-8 into scalar values; nullopt when the text is not valid UTF-8.
std::optional<std::u32string> decode(std::string_view text);

// Replaces every invalid sequence with U+FFFD (one per maximal invalid subpart).
std::string sanitize(std::string_view bytes);

// UTF-16 (as Win32 takes it) from UTF-8 and back; invalid input becomes U+FFFD.
std::u16string to_utf16(std::string_view text);
std::string from_utf16(std::u16string_view text);

}  // namespace appshell::utf8
