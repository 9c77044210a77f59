// Reading one member of an outside JSON reply without throwing: what the
// encyclopedia and picture-library readers do for every field they take.
#pragma once

#include <nlohmann/json.hpp>

namespace travik::app {

// The member `name` of `object`; null when `object` is not an object or has
// no such member. The pointer lives as long as `object`.
const nlohmann::json* json_member(const nlohmann::json& object, const char* name);

}  // namespace travik::app
