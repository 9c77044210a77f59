/*
 * Gives null both for a value that is no object and for an absent name.
 */
#include "app/shell/websources/logic/json_member.h"

namespace travik::app {

const nlohmann::json* json_member(const nlohmann::json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace travik::app
