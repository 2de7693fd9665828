/*
 * Derives the mutex, window class and window title names by suffixing the identifier.
 */
#include "single_instance/instance_names.hpp"

namespace quenloft {

InstanceNames instance_names(std::string_view identifier) {
  const std::string base(identifier);
  return InstanceNames{base + "-sim", base + "-sic", base + "-siw"};
}

}  // namespace quenloft
