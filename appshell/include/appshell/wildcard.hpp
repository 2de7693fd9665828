#pragma once
// Wildcard patterns as the access list uses them for window labels and URLs: a pattern
// matches the whole text; "*" any run of characters (also "/" and the empty run), "?" one
// character, "[...]" one character of the set and "[!...]" one outside it; every other
// character itself, case-sensitively. Characters are Unicode scalar values (UTF-8 text).

#include <string>
#include <string_view>
#include <vector>

#include "appshell/result.hpp"

namespace appshell {

class WildcardPattern {
 public:
  // Fails for an unclosed "[" set or for text that is not valid UTF-8.
  static Result<WildcardPattern> parse(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& text() const { return source_; }

 private:
  struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Set } kind;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // for Set
  };
  std::string source_;
  std::vector<Token> tokens_;
};

}  // namespace appshell
