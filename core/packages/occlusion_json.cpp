#include "core/packages/occlusion_json.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

#include "core/packages/html_sanitizer.h"
#include "core/packages/media_names.h"
#include "core/store/types/bounded_json.h"
#include "core/store/types/media_file_name.h"

namespace travik::packages {

namespace {

// The image may only come from the media directory: a listed file by its
// stored name, an address there already, or else the file name alone.
std::optional<std::string> media_image_source(const MediaNameMap& media, const std::string& source) {
  if (auto stored = media.find(source); stored != media.end()) return "/media/" + stored->second;
  if (source.starts_with("/media/") && is_allowed_card_url(source)) return source;
  auto name = safe_media_name(percent_decode_media_ref(source));
  if (!name) return std::nullopt;
  return "/media/" + percent_encode_media_name(*name);
}

// Every string in the document (labels and notes the card view shows)
// through the card sanitiser. Walked with an explicit stack: nesting comes
// from the package.
void sanitize_strings(nlohmann::json& root) {
  std::vector<nlohmann::json*> pending{&root};
  while (!pending.empty()) {
    nlohmann::json* value = pending.back();
    pending.pop_back();
    if (value->is_string()) {
      *value = sanitize_imported_card_html(value->get_ref<const std::string&>());
    } else if (value->is_structured()) {
      for (auto& child : *value) pending.push_back(&child);
    }
  }
}

}  // namespace

Result<std::string> rewrite_occlusion_json(const MediaNameMap& media, std::string_view text) {
  auto value = parse_bounded_json(text);
  if (!value) return fail(TravikError::invalid_input(fmt::format("malformed occlusion JSON: {}", value.error())));
  std::optional<std::string> image;
  bool had_image = false;
  if (value->is_object()) {
    auto source = value->find("imageSrc");
    if (source != value->end()) {
      had_image = true;
      if (source->is_string()) image = media_image_source(media, source->get<std::string>());
      value->erase(source);
    }
  }
  sanitize_strings(*value);
  if (had_image && image) (*value)["imageSrc"] = *image;
  auto written = dump_bounded_json(*value);
  if (!written) return fail(TravikError::serialization(written.error()));
  return std::move(*written);
}

}  // namespace travik::packages
