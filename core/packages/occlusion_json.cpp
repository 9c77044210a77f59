#include "core/packages/occlusion_json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace travik::packages {

Result<std::string> rewrite_occlusion_json(const MediaNameMap& media, std::string_view text) {
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    return fail(TravikError::invalid_input(fmt::format("malformed occlusion JSON: {}", error.what())));
  }
  if (value.is_object()) {
    auto source = value.find("imageSrc");
    if (source != value.end() && source->is_string()) {
      auto stored = media.find(source->get<std::string>());
      if (stored != media.end()) *source = "/media/" + stored->second;
    }
  }
  try {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& error) {
    return fail(TravikError::serialization(error.what()));
  }
}

}  // namespace travik::packages
