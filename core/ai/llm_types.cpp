/*
 * Converts chat messages to and from JSON. Reading checks each member's type before taking its
 * value, so a malformed message comes back as a serialization error rather than a thrown type
 * error. Members it does not know are ignored.
 */
#include "core/ai/llm_types.h"

namespace travik::ai {

nlohmann::ordered_json to_json(const LlmMessage& message) {
  nlohmann::ordered_json out;
  out["role"] = message.role;
  out["content"] = message.content;
  // Left out when empty, so a text-only message has just two members; the reader turns the absent
  // member back into an empty list.
  if (!message.images.empty()) out["images"] = message.images;
  return out;
}

Result<LlmMessage> llm_message_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return fail(TravikError::serialization("message is not an object"));
  auto role = value.find("role");
  auto content = value.find("content");
  if (role == value.end() || !role->is_string()) {
    return fail(TravikError::serialization("message has no text \"role\""));
  }
  if (content == value.end() || !content->is_string()) {
    return fail(TravikError::serialization("message has no text \"content\""));
  }
  LlmMessage message{role->get<std::string>(), content->get<std::string>(), {}};
  // A null list counts as absent, but one entry that is not text rejects the whole message.
  if (auto images = value.find("images"); images != value.end() && !images->is_null()) {
    if (!images->is_array()) return fail(TravikError::serialization("\"images\" is not a list"));
    for (const auto& image : *images) {
      if (!image.is_string()) return fail(TravikError::serialization("an image is not text"));
      message.images.push_back(image.get<std::string>());
    }
  }
  return message;
}

}  // namespace travik::ai
