/*
 * Picks the readable words out of an occlusion document and chooses a title from them. Parts that
 * are missing or of the wrong type are left empty; only text that does not parse to an object
 * gives no result. The title then falls back from label to header to a fixed text.
 */
#include "card_editor/logic/occlusion_words.h"

#include <nlohmann/json.hpp>

#include "core/store/types/bounded_json.h"

namespace travik::card_editor {
namespace {

std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

std::optional<OcclusionWords> occlusion_words(std::string_view document) {
  auto parsed = parse_bounded_json(document);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& doc = *parsed;
  OcclusionWords words;
  if (auto header = doc.find("header"); header != doc.end() && header->is_string()) {
    words.header = trimmed(header->get<std::string>());
  }
  auto regions = doc.find("regions");
  auto active = doc.find("activeRegion");
  // A negative or fractional index fails the unsigned test, so the conversion below cannot wrap
  // around.
  if (regions != doc.end() && regions->is_array() && active != doc.end() && active->is_number_unsigned()) {
    const auto index = active->get<std::size_t>();
    if (index < regions->size() && (*regions)[index].is_object()) {
      const auto& region = (*regions)[index];
      if (auto label = region.find("label"); label != region.end() && label->is_string()) {
        std::string text = trimmed(label->get<std::string>());
        // A blank label counts as none, which lets the title fall back to the header: the label "
        // " under the header "Heart" gives "Heart".
        if (!text.empty()) words.label = std::move(text);
      }
    }
  }
  return words;
}

std::string occlusion_title(std::string_view document) {
  auto words = occlusion_words(document);
  if (words && words->label) return *words->label;
  if (words && !words->header.empty()) return words->header;
  return "Image occlusion";
}

}  // namespace travik::card_editor
