/*
 * Drafts flashcards from a source text with one planning call and then one drafting call for each
 * unit that is not an occlusion. A failed plan ends the run, while a later failure is written into
 * that unit's DraftOutcome and the loop goes on. The planner and drafter pointers must be set
 * before the run, and the image provider too if a diagram may be wanted. Each stage works on its
 * own copy of the call settings.
 */
#include "core/ai/card_drafting.h"

#include "core/ai/generated_media.h"
#include "core/ai/image_prompts.h"
#include "core/ai/text_util.h"
#include "core/ai/untrusted.h"

namespace travik::ai {
namespace {

constexpr double kPlanningTemperature = 0.3;
constexpr std::uint32_t kPlanningTokenLimit = 16384;
constexpr double kDraftingTemperature = 0.7;

// Occlusion would also come out as "basic", but plan_and_draft sets such units aside before draft
// is reached.
const char* type_name(CardType type) { return type == CardType::Cloze ? "cloze" : "basic"; }

Result<std::vector<CardUnit>> plan(const DraftingRun& run) {
  const std::vector<LlmMessage> messages{
      {"system", card_plan_prompt(run.deck_context), {}},
      {"user", wrap_untrusted("Document to plan flashcards from", run.source_text), {}}};
  ProviderConfig call = run.call;
  call.model = run.settings.model;
  call.temperature = kPlanningTemperature;
  call.max_tokens = kPlanningTokenLimit;
  auto reply = run.planner->chat_json(call, messages);
  if (!reply) return fail(TravikError::ai_generation(OrchestratorError::planner_call(reply.error()).display()));
  auto raw = parse_card_plan(reply->content);
  if (!raw) return fail(TravikError::ai_generation(OrchestratorError::no_usable_plan(raw.error()).display()));
  std::vector<CardUnit> units;
  for (auto& unit : *raw) {
    // Testing before the push makes a cap of 0 yield an empty, successful plan. Units past the cap
    // are dropped from the end, which the planning prompt reserves for the ideas that build on
    // earlier ones.
    if (units.size() == run.settings.max_units) break;
    units.push_back(CardUnit::from_raw(std::move(unit), run.source_text));
  }
  return units;
}

std::optional<std::string> image_prompt(const CardUnit& unit, std::string_view deck_context) {
  if (!unit.needs_image) return std::nullopt;
  const std::string_view deck = trim_unicode_ws(deck_context);
  return image_generation_prompt(unit.concept_name, unit.image_placement == ImagePlacement::Back, unit.theme_hint,
                                 deck.empty() ? std::nullopt : std::optional<std::string_view>(deck));
}

Result<GeneratedCard> draft(const DraftingRun& run, const CardUnit& unit) {
  const std::string instruction =
      std::string("Generate EXACTLY ONE ") + type_name(unit.card_type) + " card for this single concept.";
  const std::vector<LlmMessage> messages{
      {"system", card_generation_prompt(instruction), {}},
      {"user", wrap_untrusted("Concept to turn into a flashcard", concept_text(unit, run.deck_context)), {}}};
  ProviderConfig call = run.call;
  call.model = run.drafting_model;
  call.temperature = kDraftingTemperature;
  // Clears any token limit that came in with run.call.
  call.max_tokens = std::nullopt;
  auto reply = run.drafter->chat_json(call, messages);
  if (!reply) return fail(TravikError::ai_generation("card generation call failed: " + reply.error().display()));
  auto cards = parse_card_response(reply->content);
  // An unreadable reply and a readable one without cards both arrive here as an empty list, so
  // they share one message. If the model wrote several cards, the first is taken and the rest are
  // dropped.
  if (cards.empty()) return fail(TravikError::ai_generation(kNoParseableCard));
  return std::move(cards.front());
}

// Draws and saves the diagram and appends it to the card; the reason when
// the card keeps no picture.
std::string attach_diagram(const DraftingRun& run, const CardUnit& unit, const std::string& prompt,
                           GeneratedCard& card) {
  // The card is changed only after both drawing and saving have succeeded, so a failed diagram
  // leaves its text as drafted. An empty return means success.
  auto image = run.images->generate_image(prompt);
  if (!image) return "image generation failed: " + image.error().display();
  auto file = save_generated_image(run.media_dir, image->bytes, image->mime);
  if (!file) return file.error().message();
  std::string& side = unit.image_placement == ImagePlacement::Back ? card.back : card.front;
  side += "\n<img src=\"" + media_src(*file) + "\">";
  return {};
}

}  // namespace

std::string concept_text(const CardUnit& unit, std::string_view deck_context) {
  std::string theme = unit.theme_hint ? "\nTheme: " + *unit.theme_hint : "";
  const std::string_view deck = trim_unicode_ws(deck_context);
  std::string deck_block = deck.empty() ? "" : "\nDeck context: " + std::string(deck);
  std::string images;
  if (!unit.visuals.empty()) {
    images = "\nEmbedded source images available for this card (see the Visual render directive): ";
    for (std::size_t i = 0; i < unit.visuals.size(); ++i) {
      if (i > 0) images += ' ';
      images += "[Visual: " + unit.visuals[i] + "]";
    }
  }
  return "Concept to test: " + unit.concept_name + "\nCard type: " + type_name(unit.card_type) + theme + deck_block +
         images + "\nGuidance: " + unit.gen_guidance;
}

Result<std::vector<DraftOutcome>> plan_and_draft(const DraftingRun& run) {
  auto units = plan(run);
  if (!units) return fail(units.error());
  std::vector<DraftOutcome> outcomes;
  outcomes.reserve(units->size());
  std::size_t diagram_attempts = 0;
  for (const CardUnit& unit : *units) {
    DraftOutcome outcome;
    // The unit keeps its place in the result without costing a model call, so outcome i belongs to
    // unit i.
    if (unit.card_type == CardType::Occlusion) {
      outcome.failure = kOcclusionNotDrafted;
      outcomes.push_back(std::move(outcome));
      continue;
    }
    const auto prompt = image_prompt(unit, run.deck_context);
    auto card = draft(run, unit);
    if (!card) {
      outcome.failure = card.error().message();
      outcomes.push_back(std::move(outcome));
      continue;
    }
    // Attempts are counted before the result is known, so failed drawings use up the limit too. A
    // unit whose draft failed has already left this pass and spends nothing. After ten attempts,
    // the next card that wants a diagram is still kept, with the limit noted as its image problem.
    if (prompt && diagram_attempts < kMaxDiagramAttempts) {
      ++diagram_attempts;
      outcome.image_problem = attach_diagram(run, unit, *prompt, *card);
    } else if (prompt) {
      outcome.image_problem = "diagram limit reached";
    }
    outcome.card = std::move(*card);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

}  // namespace travik::ai
