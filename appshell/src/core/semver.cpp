/*
 * Turns parse_semver's result into a Result: a valid version passes through, and otherwise an
 * InvalidInput error quotes the text, the parser's reason and the offset it stopped at.
 */
#include "appshell/semver.hpp"

#include <string>

namespace appshell {

Result<SemVer> parse_semver_checked(std::string_view text) {
  const ParsedSemVer parsed = parse_semver(text);
  if (parsed.ok) return parsed.version;
  std::string description = "invalid semantic version \"";
  description.append(text);
  description += "\": ";
  description.append(parsed.error);
  description += " (at offset " + std::to_string(parsed.position) + ")";
  return Error{std::move(description), ErrorKind::InvalidInput};
}

}  // namespace appshell
