// The card-generation orchestrator's units and settings: the normalised
// unit of a plan, the run's configuration and errors, and the cache record
// of a provider reply.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/cached_response.h"
#include "core/ai/card_prompts.h"
#include "core/ai/llm_types.h"

namespace travik::ai {

class CardType {
 public:
  enum Value { Basic, Cloze, Occlusion };
  constexpr CardType(Value value) : value_(value) {}  // NOLINT: implicit by design
  // "cloze" and "occlusion" (trimmed, any ASCII case); everything else is Basic.
  static CardType parse(std::string_view text);
  constexpr Value value() const { return value_; }
  bool operator==(const CardType&) const = default;

 private:
  Value value_;
};

enum class ImagePlacement { Front, Back };

struct CardUnit {
  std::string concept_name;  // "concept" (a C++ keyword)
  CardType card_type = CardType::Basic;
  bool needs_image = false;
  ImagePlacement image_placement = ImagePlacement::Back;
  std::optional<std::string> theme_hint;
  std::string gen_guidance;
  std::vector<std::string> visuals;

  // Normalises a planned unit; visuals are kept only when their
  // "[Visual: NAME]" marker occurs in the source text (at most 2).
  static CardUnit from_raw(RawCardUnit raw, std::string_view source_text);
};

class OrchestratorError {
 public:
  enum class Kind { InvalidConfig, PlannerCall, NoUsablePlan };

  static OrchestratorError invalid_config(std::string text) { return {Kind::InvalidConfig, std::move(text)}; }
  static OrchestratorError planner_call(const TravikError& error) { return {Kind::PlannerCall, error.display()}; }
  static OrchestratorError no_usable_plan(std::string text) { return {Kind::NoUsablePlan, std::move(text)}; }

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  std::string display() const;
  bool operator==(const OrchestratorError&) const = default;

 private:
  OrchestratorError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
  Kind kind_;
  std::string text_;
};

struct OrchestratorConfig {
  std::string model = "claude-haiku-4-5";
  std::size_t max_units = 60;
  std::size_t turn_cap = 1;

  // The first broken invariant, turn_cap first; nothing when valid.
  std::optional<OrchestratorError> validate() const;
};

CachedResponse response_to_cached(const ChatResponse& reply);

}  // namespace travik::ai
