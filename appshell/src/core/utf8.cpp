/*
 * Converts between UTF-8, UTF-32 and UTF-16. Every conversion reads UTF-8 through next, which
 * accepts only well-formed scalar values: no overlong forms, no surrogates and nothing past
 * U+10FFFF. decode fails on the first bad sequence. sanitize and to_utf16 put U+FFFD in place of
 * each invalid subpart, and from_utf16 replaces unpaired surrogates.
 */
#include "appshell/utf8.hpp"

#include <cstdint>

namespace appshell::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar value at `pos`; on an invalid sequence returns nullopt and sets `pos`
// past the maximal invalid subpart (at least one byte), as the Unicode standard recommends.
std::optional<char32_t> next(std::string_view s, size_t& pos) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  const uint8_t b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  // lo and hi bound the second byte only. E0 needs at least A0, which rules out overlong
  // three-byte forms, and ED allows at most 9F, which rules out surrogates. F0 needs at least 90,
  // which rules out overlong four-byte forms, and F4 allows at most 8F, which keeps the value
  // within U+10FFFF.
  uint8_t lo = 0x80;
  uint8_t hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    ++pos;
    return std::nullopt;
  }
  size_t i = pos + 1;
  for (int k = 1; k < len; ++k, ++i) {
    if (i >= s.size()) {
      // A sequence cut short by the end of the text consumes the whole tail as one invalid
      // subpart.
      pos = i;
      return std::nullopt;
    }
    const uint8_t b = byte(i);
    const uint8_t min = k == 1 ? lo : 0x80;
    const uint8_t max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) {
      // pos stops on the offending byte without consuming it, so that byte starts the next
      // sequence: E2 41 gives one replacement and then "A".
      pos = i;
      return std::nullopt;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  pos = i;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::optional<std::u32string> decode(std::string_view text) {
  std::u32string out;
  // Each code point takes at least one byte, so the byte count bounds the output length.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    auto cp = next(text, pos);
    if (!cp) return std::nullopt;
    out += *cp;
  }
  return out;
}

std::string sanitize(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t pos = 0; pos < bytes.size();) {
    append_utf8(out, next(bytes, pos).value_or(kReplacement));
  }
  return out;
}

std::u16string to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const char32_t cp = next(text, pos).value_or(kReplacement);
    if (cp >= 0x10000) {
      // For example, U+1F600 less 0x10000 is 0xF600. Its top ten bits, 0x3D, give D83D, and its
      // low ten, 0x200, give DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;  // unpaired surrogate
    }
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace appshell::utf8
