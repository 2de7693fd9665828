#pragma once
#include <nlohmann/json.hpp>

namespace appshell {
using Json = nlohmann::json;
}
