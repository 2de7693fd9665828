// Fuzzes the semantic-version parser with any text. The grammar is checked against the
// regular expression that semver.org gives for it; a version that is read is written back
// as the same text; the run-time form agrees with the constant one; and a fault is placed
// inside the text.

#include <cstdint>
#include <regex>
#include <string>
#include <string_view>

#include "appshell/semver.hpp"
#include "fuzz_check.hpp"

namespace {

void require(bool holds, const char* what) { fuzz::require(holds, "semver fuzz", what); }

const std::regex& grammar() {
  static const std::regex pattern(
      R"(^(0|[1-9][0-9]*)\.(0|[1-9][0-9]*)\.(0|[1-9][0-9]*))"
      R"((?:-((?:0|[1-9][0-9]*|[0-9]*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9][0-9]*|[0-9]*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
      R"((?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$)",
      std::regex::ECMAScript | std::regex::optimize);
  return pattern;
}

// std::regex matches by recursion, one level per character or so: long texts would run out
// of stack in the oracle, not in the parser.
constexpr std::size_t kLongestForTheGrammar = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const appshell::ParsedSemVer parsed = appshell::parse_semver(text);
  const auto checked = appshell::parse_semver_checked(text);
  require(parsed.ok == checked.ok(), "the two forms disagree");

  if (parsed.ok) {
    const appshell::SemVer& v = parsed.version;
    require(checked.value() == v, "the two forms read different versions");
    std::string written = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
    if (!v.pre.empty()) written += "-" + std::string(v.pre);
    if (!v.build.empty()) written += "+" + std::string(v.build);
    require(written == text, "a version written back is another text");
    require(parsed.error.empty(), "a version was read with an error");
  } else {
    require(!parsed.error.empty(), "a fault without a description");
    require(parsed.position <= text.size(), "a fault placed past the text");
    require(checked.error().description.find(parsed.error) != std::string::npos, "the description lost the fault");
  }

  if (size <= kLongestForTheGrammar) {
    const bool in_grammar = std::regex_match(text.begin(), text.end(), grammar());
    // Numbers past 2^64 - 1 are in the grammar, but a version holds 64-bit numbers.
    const bool too_large = parsed.error.ends_with("too large");
    require(parsed.ok == in_grammar || (in_grammar && too_large), "the parser and the grammar disagree");
    require(!too_large || in_grammar || !parsed.ok, "a number too large outside the grammar");
  }
  return 0;
}
