// Fuzzes Base64 with any bytes. The text is checked by its form (length, alphabet, padding
// only at the end) and decoded back by a decoder of its own here, so a wrong bit anywhere
// shows; both overloads give the same text.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/base64.hpp"
#include "fuzz_check.hpp"

namespace {

void require(bool holds, const char* what) { fuzz::require(holds, "base64 fuzz", what); }

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict: the unused bits of the last group must be zero, as an encoder writes them.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      const int s = k >= 4 - pad ? 0 : sextet(text[i + k]);
      if (s < 0) return std::nullopt;
      v = v << 6 | static_cast<std::uint32_t>(s);
    }
    if ((pad == 1 && (v & 0xff) != 0) || (pad == 2 && (v & 0xffff) != 0)) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string text = appshell::base64_encode(bytes);
  require(text == appshell::base64_encode(std::string_view(reinterpret_cast<const char*>(data), size)),
          "the two overloads disagree");
  require(text.size() == (size + 2) / 3 * 4, "the text has the wrong length");
  const std::size_t first_pad = text.find('=');
  require(first_pad == std::string::npos || first_pad >= text.size() - 2, "padding before the end");
  require(text.size() - std::min(first_pad, text.size()) == (3 - size % 3) % 3, "the wrong padding");
  const auto back = decode(text);
  require(back && std::equal(back->begin(), back->end(), bytes.begin(), bytes.end()),
          "the text decodes to other bytes");
  return 0;
}
