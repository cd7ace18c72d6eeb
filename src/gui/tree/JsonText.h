#pragma once
// The compact JSON text in which the tree shows values and editors exchange them.
#include <string>

#include <nlohmann/json.hpp>

namespace gui {

// No indentation, UTF-8 kept as it is, never escaped to ASCII.
std::string compactJson(const nlohmann::json& value);

}  // namespace gui
