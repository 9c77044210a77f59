// Card generation in two stages: a planner model splits the source text
// into concepts, then a drafter model writes exactly one card per concept,
// and an image model draws a diagram where the plan asks for one. Runs on
// the calling thread (a blocking worker: every model call blocks), one call
// at a time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/ai/card_prompts.h"
#include "core/ai/gateway_image.h"
#include "core/ai/orchestrator.h"
#include "core/ai/provider.h"

namespace travik::ai {

// At most this many diagrams are attempted per run, successful or not.
inline constexpr std::size_t kMaxDiagramAttempts = 10;

inline constexpr const char* kOcclusionNotDrafted =
    "occlusion cards cannot be generated yet: their image step is missing";
inline constexpr const char* kNoParseableCard = "card generation returned no parseable card";

struct DraftingRun {
  std::string_view source_text;
  std::string_view deck_context;  // may be empty
  OrchestratorConfig settings;    // planning model, concept cap
  ProviderConfig call;            // gateway address, token; model and limits are set per stage
  const LlmProvider* planner = nullptr;
  std::string drafting_model;
  const LlmProvider* drafter = nullptr;
  std::filesystem::path media_dir;
  const ImageProvider* images = nullptr;
};

// One concept's result: its card (front or back possibly extended by a
// diagram), or the reason it failed.
struct DraftOutcome {
  std::optional<GeneratedCard> card;
  std::string failure;        // empty on success
  std::string image_problem;  // why a wanted diagram is missing; empty otherwise
};

// The outcomes in plan order, one per concept (at most settings.max_units).
// Fails as a whole only when planning fails: "planner call failed: {}" or
// "planner produced no usable plan: {}" (AiGeneration). A diagram is saved
// under its media type's real extension and referenced as
// `<img src="/media/<file>">` after a line feed on the back (front when the
// plan places it there).
Result<std::vector<DraftOutcome>> plan_and_draft(const DraftingRun& run);

// The user text of one concept's drafting request (before wrapping).
std::string concept_text(const CardUnit& unit, std::string_view deck_context);

}  // namespace travik::ai
