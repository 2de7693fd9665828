#pragma once
// Semantic versions (semver.org 2.0.0): MAJOR.MINOR.PATCH[-PRE][+BUILD].
//
// Two entry points share one parser:
//
//   constexpr ParsedSemVer parse_semver(std::string_view text)
//     Usable in constant expressions, so a version fixed in the source is checked by the
//     compiler:
//       constexpr auto kVersion = appshell::parse_semver("0.4.0");
//       static_assert(kVersion.ok, "the program's version must be a semantic version");
//     `error` is a static text naming the first fault and `position` its byte offset.
//
//   Result<SemVer> parse_semver_checked(std::string_view text)
//     The run-time form: the same parse, with an error description that quotes the text.
//
// `pre` and `build` are views into the parsed text (without the leading '-' or '+'), so
// they live as long as that text does; for a string literal that is the whole program.
// `pre` and `build` are empty when absent.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appshell/result.hpp"

namespace appshell {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string_view pre;
  std::string_view build;

  friend constexpr bool operator==(const SemVer&, const SemVer&) = default;
};

struct ParsedSemVer {
  bool ok = false;
  SemVer version;
  std::string_view error;    // empty when ok
  std::size_t position = 0;  // byte offset of the fault in the text
};

namespace semver_detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

constexpr ParsedSemVer fail(std::string_view error, std::size_t position) {
  return ParsedSemVer{false, {}, error, position};
}

// Reads a numeric identifier of the version core at `pos`; on success advances `pos`.
// Returns an empty error text on success.
constexpr std::string_view read_number(std::string_view text, std::size_t& pos, std::uint64_t& out,
                                       std::string_view what_missing, std::string_view what_zero,
                                       std::string_view what_overflow) {
  const std::size_t start = pos;
  std::uint64_t value = 0;
  while (pos < text.size() && is_digit(text[pos])) {
    const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
    if (value > (UINT64_MAX - digit) / 10) return what_overflow;
    value = value * 10 + digit;
    ++pos;
  }
  if (pos == start) return what_missing;
  if (pos - start > 1 && text[start] == '0') {
    pos = start;
    return what_zero;
  }
  out = value;
  return {};
}

// Checks a dot-separated identifier list (pre-release or build metadata) that runs from
// `start` to the end of `part`; `numeric_rule` applies the no-leading-zero rule to
// identifiers made only of digits. Returns an empty error text on success.
constexpr std::string_view check_identifiers(std::string_view part, bool numeric_rule, std::size_t& fault) {
  std::size_t begin = 0;
  while (true) {
    std::size_t end = begin;
    bool all_digits = true;
    while (end < part.size() && part[end] != '.') {
      if (!is_identifier_char(part[end])) {
        fault = end;
        return "identifiers may hold only ASCII letters, digits and hyphens";
      }
      all_digits = all_digits && is_digit(part[end]);
      ++end;
    }
    if (end == begin) {
      fault = begin;
      return "empty identifier";
    }
    if (numeric_rule && all_digits && end - begin > 1 && part[begin] == '0') {
      fault = begin;
      return "numeric pre-release identifier with a leading zero";
    }
    if (end == part.size()) return {};
    begin = end + 1;
  }
}

}  // namespace semver_detail

constexpr ParsedSemVer parse_semver(std::string_view text) {
  using namespace semver_detail;
  SemVer v;
  std::size_t pos = 0;
  if (auto e = read_number(text, pos, v.major, "expected the major version number", "leading zero in the major version",
                           "major version too large");
      !e.empty())
    return fail(e, pos);
  if (pos >= text.size() || text[pos] != '.') return fail("expected '.' after the major version", pos);
  ++pos;
  if (auto e = read_number(text, pos, v.minor, "expected the minor version number", "leading zero in the minor version",
                           "minor version too large");
      !e.empty())
    return fail(e, pos);
  if (pos >= text.size() || text[pos] != '.') return fail("expected '.' after the minor version", pos);
  ++pos;
  if (auto e = read_number(text, pos, v.patch, "expected the patch version number", "leading zero in the patch version",
                           "patch version too large");
      !e.empty())
    return fail(e, pos);

  if (pos < text.size() && text[pos] == '-') {
    const std::size_t start = pos + 1;
    std::size_t end = start;
    while (end < text.size() && text[end] != '+') ++end;
    std::size_t fault = 0;
    if (auto e = check_identifiers(text.substr(start, end - start), true, fault); !e.empty())
      return fail(e, start + fault);
    v.pre = text.substr(start, end - start);
    pos = end;
  }
  if (pos < text.size() && text[pos] == '+') {
    const std::size_t start = pos + 1;
    std::size_t fault = 0;
    if (auto e = check_identifiers(text.substr(start), false, fault); !e.empty()) return fail(e, start + fault);
    v.build = text.substr(start);
    pos = text.size();
  }
  if (pos != text.size()) return fail("unexpected character after the patch version", pos);
  return ParsedSemVer{true, v, {}, 0};
}

// The run-time parse: the error description names the text, the fault and its offset.
Result<SemVer> parse_semver_checked(std::string_view text);

}  // namespace appshell
