/*
 * Turns the planner's raw units into normalised ones, and checks the run's settings. Normalising
 * never fails: text it does not recognise falls back to a default, and visuals the source does not
 * back up are dropped.
 */
#include "core/ai/orchestrator.h"

#include "core/ai/text_util.h"
#include "core/store/types/ascii_case.h"

namespace travik::ai {

CardType CardType::parse(std::string_view text) {
  const std::string name = ascii_lower(trim_unicode_ws(text));
  if (name == "cloze") return Cloze;
  if (name == "occlusion") return Occlusion;
  return Basic;
}

CardUnit CardUnit::from_raw(RawCardUnit raw, std::string_view source_text) {
  CardUnit unit;
  unit.card_type = CardType::parse(raw.card_type);
  // An occlusion card has its image on the front whatever the plan says. For other types any text
  // but "front" means the back, and no text leaves the default, also the back.
  if (unit.card_type == CardType::Occlusion) {
    unit.image_placement = ImagePlacement::Front;
  } else if (raw.image_placement) {
    unit.image_placement =
        ascii_lower(trim_unicode_ws(*raw.image_placement)) == "front" ? ImagePlacement::Front : ImagePlacement::Back;
  }
  if (raw.theme_hint) {
    const std::string_view hint = trim_unicode_ws(*raw.theme_hint);
    if (!hint.empty()) unit.theme_hint = std::string(hint);
  }
  for (const std::string& visual : raw.visuals) {
    // The limit counts accepted visuals, so rejected names do not use up a place.
    if (unit.visuals.size() == 2) break;
    const std::string_view name = trim_unicode_ws(visual);
    if (name.empty()) continue;
    // The name is trimmed first, so " cell " is looked up as "[Visual: cell]"; the search is
    // exact, including case.
    const std::string marker = "[Visual: " + std::string(name) + "]";
    if (source_text.find(marker) != std::string_view::npos) unit.visuals.emplace_back(name);
  }
  unit.concept_name = std::string(trim_unicode_ws(raw.concept_name));
  unit.gen_guidance = std::string(trim_unicode_ws(raw.gen_guidance));
  unit.needs_image = raw.needs_image;
  return unit;
}

std::string OrchestratorError::display() const {
  switch (kind_) {
    case Kind::InvalidConfig: return "invalid orchestrator config: " + text_;
    case Kind::PlannerCall: return "planner call failed: " + text_;
    case Kind::NoUsablePlan: return "planner produced no usable plan: " + text_;
  }
  return text_;
}

std::optional<OrchestratorError> OrchestratorConfig::validate() const {
  // Tested first, so a config with both limits at 0 reports only turn_cap.
  if (turn_cap < 1) return OrchestratorError::invalid_config("turn_cap must be >= 1 (the planner makes one call)");
  if (max_units < 1) return OrchestratorError::invalid_config("max_units must be >= 1");
  return std::nullopt;
}

CachedResponse response_to_cached(const ChatResponse& reply) {
  return CachedResponse{reply.content, reply.model, reply.finish_reason, 0, 0};
}

}  // namespace travik::ai
