#include "core/packages/occlusion_json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/store/types/bounded_json.h"

namespace travik::packages {

Result<std::string> rewrite_occlusion_json(const MediaNameMap& media, std::string_view text) {
  auto value = parse_bounded_json(text);
  if (!value) return fail(TravikError::invalid_input(fmt::format("malformed occlusion JSON: {}", value.error())));
  if (value->is_object()) {
    auto source = value->find("imageSrc");
    if (source != value->end() && source->is_string()) {
      auto stored = media.find(source->get<std::string>());
      if (stored != media.end()) *source = "/media/" + stored->second;
    }
  }
  auto written = dump_bounded_json(*value);
  if (!written) return fail(TravikError::serialization(written.error()));
  return std::move(*written);
}

}  // namespace travik::packages
