/*
 * Writes the JSON documents of image-occlusion cards by hand and reads proposed regions with the
 * JSON library. The hand-written side fixes key order, spacing and number format, so equal content
 * gives equal bytes. Each card is a pair of documents that carry all the regions and differ from
 * other cards in the active index. Reading is all or nothing: one bad element rejects the whole
 * list.
 */
#include "card_editor/logic/occlusion_document.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/ui/text/icu_text.h"

namespace travik::card_editor {

using ui::to_unicode;
using ui::trim_white_space;

namespace {

// The emptiness test trims white space and line breaks; the written label
// does not.
bool is_blank(std::string_view label) { return trim_white_space(to_unicode(label)).isEmpty(); }

// The keys stand in byte order, with height and label before width; moving a line changes the
// bytes of the document.
void append_region(std::string& out, const OcclusionRegion& region) {
  out += "{\"height\":" + occlusion_json_number(region.height) + ",\"label\":";
  out += region.label && !is_blank(*region.label) ? occlusion_json_string(*region.label) : "null";
  out += ",\"width\":" + occlusion_json_number(region.width);
  out += ",\"x\":" + occlusion_json_number(region.x);
  out += ",\"y\":" + occlusion_json_number(region.y) + "}";
}

// Integers are accepted and become doubles. Ranges are not checked, so negative or zero sizes come
// through as given and callers must clamp them.
std::optional<OcclusionRegion> decode_region(const nlohmann::json& item) {
  if (!item.is_object()) return std::nullopt;
  OcclusionRegion region;
  const std::pair<const char*, double*> numbers[] = {
      {"x", &region.x}, {"y", &region.y}, {"width", &region.width}, {"height", &region.height}};
  for (const auto& [key, target] : numbers) {
    const auto it = item.find(key);
    if (it == item.end() || !it->is_number()) return std::nullopt;
    *target = it->get<double>();
  }
  const auto label = item.find("label");
  if (label != item.end() && !label->is_null()) {
    // A label of another type, such as 5, rejects the region, while null or a missing key just
    // leaves it without a label.
    if (!label->is_string()) return std::nullopt;
    region.label = label->get<std::string>();
  }
  return region;
}

}  // namespace

std::string occlusion_json_string(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, bytes of non-ASCII text are negative and would pass the test for
    // control characters below; the unsigned copy prevents that.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += ch;  // UTF-8 bytes of non-ASCII scalars are all >= 0x80
        }
    }
  }
  return out + "\"";
}

std::string occlusion_json_number(double value) {
  if (!std::isfinite(value)) return "0.0";
  // The longest case is a whole number near the largest double: 309 digits, a sign and ".0", well
  // within the buffer.
  char buffer[512];
  const bool whole = value == std::trunc(value);
  // Whole numbers need the fixed form to keep their ".0". The shortest form may use an exponent,
  // as in 1e-07, which is still valid JSON.
  const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1)
                            : std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating null, so the end comes from the returned pointer.
  return std::string(buffer, result.ptr);
}

// `active_region` is written as given, without a check against the number of regions.
std::string occlusion_document(const OcclusionCardContent& content, std::size_t active_region, bool show_answer,
                               std::string_view header, std::string_view footer) {
  std::string out = "{\"activeRegion\":" + std::to_string(active_region);
  out += ",\"footer\":" + occlusion_json_string(footer);
  out += ",\"header\":" + occlusion_json_string(header);
  out += ",\"imageHeight\":" + occlusion_json_number(content.image_height);
  out += ",\"imageSrc\":" + occlusion_json_string(content.image_src);
  out += ",\"imageWidth\":" + occlusion_json_number(content.image_width);
  out += ",\"regions\":[";
  for (std::size_t i = 0; i < content.regions.size(); ++i) {
    if (i > 0) out += ",";
    append_region(out, content.regions[i]);
  }
  out += "],\"showAnswer\":";
  out += show_answer ? "true" : "false";
  out += ",\"type\":\"occlusion\"}";
  return out;
}

std::vector<std::pair<std::string, std::string>> occlusion_card_pairs(const OcclusionCardContent& content,
                                                                      std::string_view header,
                                                                      std::string_view footer) {
  // Three regions give three pairs, so six documents with three boxes each; the total size grows
  // with the square of the number of regions.
  std::vector<std::pair<std::string, std::string>> pairs;
  pairs.reserve(content.regions.size());
  for (std::size_t i = 0; i < content.regions.size(); ++i)
    pairs.emplace_back(occlusion_document(content, i, false, header, footer),
                       occlusion_document(content, i, true, header, footer));
  return pairs;
}

// The size is checked before parsing to bound the work. An empty array is a valid answer and gives
// an empty list, not none.
std::optional<std::vector<OcclusionRegion>> decode_occlusion_regions(std::string_view json) {
  if (json.size() > kMaxProposalBytes) return std::nullopt;
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array()) return std::nullopt;
  std::vector<OcclusionRegion> regions;
  regions.reserve(parsed.size());
  for (const auto& item : parsed) {
    auto region = decode_region(item);
    if (!region) return std::nullopt;
    regions.push_back(std::move(*region));
  }
  return regions;
}

}  // namespace travik::card_editor
