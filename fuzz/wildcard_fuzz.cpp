// Fuzzes the wildcard patterns of the access list with any pattern and any text: the input's
// first line is the pattern, the rest the text. The parser and the matcher are checked
// against a second reading written the plain way (find the set's closing "]" first; match by
// dynamic programming over every pair of positions), which cannot share the matcher's
// backtracking shortcut; and a text that holds no wildcard is a pattern matching only itself.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "appshell/utf8.hpp"
#include "appshell/wildcard.hpp"
#include "fuzz_check.hpp"

namespace {

void require(bool holds, const char* what) { fuzz::require(holds, "wildcard fuzz", what); }

struct Element {
  enum class Kind { Char, Any, Run, Set } kind;
  char32_t c = 0;
  bool negated = false;
  std::u32string members;  // pairs: low, high
};

std::optional<std::vector<Element>> read_pattern(const std::u32string& p) {
  std::vector<Element> out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (p[i] == U'*') {
      out.push_back({Element::Kind::Run});
    } else if (p[i] == U'?') {
      out.push_back({Element::Kind::Any});
    } else if (p[i] != U'[') {
      out.push_back({Element::Kind::Char, p[i]});
    } else {
      Element set{Element::Kind::Set};
      std::size_t first = i + 1;
      if (first < p.size() && p[first] == U'!') {
        set.negated = true;
        ++first;
      }
      // A "]" that comes first is a member, so the set ends at the next one after it.
      const std::size_t close = first < p.size() ? p.find(U']', first + 1) : std::u32string::npos;
      if (close == std::u32string::npos) return std::nullopt;
      for (std::size_t j = first; j < close;) {
        const bool range = j + 2 < close && p[j + 1] == U'-';
        set.members += p[j];
        set.members += range ? p[j + 2] : p[j];
        j += range ? 3 : 1;
      }
      out.push_back(std::move(set));
      i = close;
    }
  }
  return out;
}

bool fits(const Element& e, char32_t ch) {
  switch (e.kind) {
    case Element::Kind::Char:
      return e.c == ch;
    case Element::Kind::Any:
      return true;
    case Element::Kind::Set: {
      bool in = false;
      for (std::size_t k = 0; k < e.members.size(); k += 2) in = in || (e.members[k] <= ch && ch <= e.members[k + 1]);
      return in != e.negated;
    }
    case Element::Kind::Run:
      return false;
  }
  return false;
}

// done[i][j]: the pattern from element i matches the text from character j.
bool oracle_matches(const std::vector<Element>& p, const std::u32string& s) {
  const std::size_t width = s.size() + 1;
  std::vector<char> done((p.size() + 1) * width, 0);
  done[p.size() * width + s.size()] = 1;
  for (std::size_t i = p.size(); i-- > 0;) {
    for (std::size_t j = s.size() + 1; j-- > 0;) {
      bool m = false;
      if (p[i].kind == Element::Kind::Run) {
        m = done[(i + 1) * width + j] || (j < s.size() && done[i * width + j + 1]);
      } else {
        m = j < s.size() && fits(p[i], s[j]) && done[(i + 1) * width + j + 1];
      }
      done[i * width + j] = static_cast<char>(m);
    }
  }
  return done[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  const std::string_view pattern = input.substr(0, line);
  const std::string_view text = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);

  const auto parsed = appshell::WildcardPattern::parse(pattern);
  const auto pattern_chars = appshell::utf8::decode(pattern);
  const auto elements = pattern_chars ? read_pattern(*pattern_chars) : std::nullopt;
  require(parsed.ok() == elements.has_value(), "the pattern was read differently");

  const auto text_chars = appshell::utf8::decode(text);
  if (parsed) {
    require(parsed->text() == pattern, "the pattern does not keep its text");
    const bool matched = parsed->matches(text);
    require(!matched || text_chars.has_value(), "a text that is not valid UTF-8 matched");
    // The plain reading's table grows with the product of the sizes; past a million cells
    // it only slows the run down.
    if (text_chars && (elements->size() + 1) * (text_chars->size() + 1) <= (1U << 20)) {
      require(matched == oracle_matches(*elements, *text_chars), "the match differs from the plain reading");
    }
  }

  if (text_chars && text.find_first_of("*?[") == std::string_view::npos) {
    const auto itself = appshell::WildcardPattern::parse(text);
    require(itself && itself->matches(text), "a text without wildcards does not match itself");
    if (pattern_chars && pattern != text)
      require(!itself->matches(pattern), "a text without wildcards matched another");
  }
  return 0;
}
