#pragma once
// The names a running instance is known by, all made from the application identifier.

#include <string>
#include <string_view>

namespace quenloft {

struct InstanceNames {
  std::string mutex;  // no namespace prefix: the session's own
  std::string window_class;
  std::string window_title;
};

InstanceNames instance_names(std::string_view identifier);

}  // namespace quenloft
