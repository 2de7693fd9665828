/*
 * Compiles a glob pattern into tokens and matches UTF-8 text against them. Both steps work on
 * decoded code points, so "?" and sets take one character, not one byte. "*" matches any run, "?"
 * matches any one character, and "[...]" matches a set of characters and ranges, negated by a
 * leading "!". Every other character is a literal. A pattern that is not valid UTF-8 is refused,
 * and text that is not valid UTF-8 never matches.
 */
#include "appshell/wildcard.hpp"

#include "appshell/utf8.hpp"

namespace appshell {

Result<WildcardPattern> WildcardPattern::parse(std::string_view pattern) {
  auto chars = utf8::decode(pattern);
  if (!chars) return make_error(ErrorKind::InvalidInput, "pattern is not valid UTF-8: " + std::string(pattern));
  WildcardPattern p;
  p.source_ = std::string(pattern);
  const std::u32string& c = *chars;
  for (size_t i = 0; i < c.size(); ++i) {
    Token t{};
    if (c[i] == U'*') {
      t.kind = Token::Kind::AnyRun;
    } else if (c[i] == U'?') {
      t.kind = Token::Kind::AnyOne;
    } else if (c[i] == U'[') {
      t.kind = Token::Kind::Set;
      size_t j = i + 1;
      if (j < c.size() && c[j] == U'!') {
        t.negated = true;
        ++j;
      }
      // A "]" right after the opening (or after "!") belongs to the set.
      const size_t first = j;
      while (j < c.size() && (c[j] != U']' || j == first)) {
        // "a-z" becomes a range, while a "-" just before the closing "]" is taken literally, so
        // "[a-]" holds "a" and "-".
        if (j + 2 < c.size() && c[j + 1] == U'-' && c[j + 2] != U']') {
          t.ranges.emplace_back(c[j], c[j + 2]);
          j += 3;
        } else {
          t.ranges.emplace_back(c[j], c[j]);
          ++j;
        }
      }
      // The set reached the end of the pattern without a closing "]". This happens with "[abc",
      // and also with "[]", where the "]" belongs to the set.
      if (j >= c.size())
        return make_error(ErrorKind::InvalidInput, "unclosed character set in pattern: " + std::string(pattern));
      i = j;
    } else {
      t.kind = Token::Kind::Literal;
      t.literal = c[i];
    }
    p.tokens_.push_back(std::move(t));
  }
  return p;
}

bool WildcardPattern::matches(std::string_view text) const {
  auto decoded = utf8::decode(text);
  if (!decoded) return false;
  const std::u32string& s = *decoded;
  const auto fits = [](const Token& t, char32_t ch) {
    switch (t.kind) {
      case Token::Kind::Literal:
        return t.literal == ch;
      case Token::Kind::AnyOne:
        return true;
      case Token::Kind::Set: {
        bool in = false;
        for (auto [lo, hi] : t.ranges) in = in || (ch >= lo && ch <= hi);
        return in != t.negated;
      }
      case Token::Kind::AnyRun:
        return false;
    }
    return false;
  };
  // Iterative matching with one backtrack point for the latest "*": linear for patterns
  // without "*", and never exponential.
  size_t ti = 0;
  size_t si = 0;
  size_t star = SIZE_MAX;
  size_t star_si = 0;
  while (si < s.size()) {
    if (ti < tokens_.size() && tokens_[ti].kind == Token::Kind::AnyRun) {
      star = ti++;
      star_si = si;
    } else if (ti < tokens_.size() && fits(tokens_[ti], s[si])) {
      ++ti;
      ++si;
    } else if (star != SIZE_MAX) {
      // After a mismatch following a "*", that "*" takes one more character, and the tokens after
      // it are tried again from there.
      ti = star + 1;
      si = ++star_si;
    } else {
      return false;
    }
  }
  while (ti < tokens_.size() && tokens_[ti].kind == Token::Kind::AnyRun) ++ti;
  // Only a match that used every token succeeds. The loop above lets trailing "*" tokens match
  // nothing, so "ab*" fits "ab".
  return ti == tokens_.size();
}

}  // namespace appshell
