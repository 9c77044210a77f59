/*
 * Checks how loose planner output becomes strict card units, and how the planner's settings and
 * errors read. The raw() helper builds a unit with padded text, and CardUnit::from_raw normalises
 * it against a source string, so one input covers trimming, type parsing and picture placement.
 * The other tests make no planner call: they compare defaults, validation messages and error text
 * with exact values, so a change of wording must be made here as well.
 */
#include "core/ai/orchestrator.h"

#include <gtest/gtest.h>

namespace travik::ai {
namespace {

RawCardUnit raw(std::string type, std::optional<std::string> placement = std::nullopt) {
  RawCardUnit unit;
  unit.concept_name = "  ATP  ";
  unit.card_type = std::move(type);
  unit.image_placement = std::move(placement);
  unit.gen_guidance = " Test it. ";
  return unit;
}

TEST(CardType, Parse) {
  EXPECT_EQ(CardType::parse("Cloze "), CardType::Cloze);
  EXPECT_EQ(CardType::parse("OCCLUSION"), CardType::Occlusion);
  // An unknown or empty type falls back to Basic instead of failing, so a reply with an odd type
  // still yields a card.
  for (const char* basic : {"mcq", "basic", "", "diagram"}) EXPECT_EQ(CardType::parse(basic), CardType::Basic);
}

TEST(CardUnit, PlacementRules) {
  // The occlusion type overrides the requested side: "back" is asked for and Front comes out.
  EXPECT_EQ(CardUnit::from_raw(raw("occlusion", "back"), "").image_placement, ImagePlacement::Front);
  EXPECT_EQ(CardUnit::from_raw(raw("basic", " FRONT "), "").image_placement, ImagePlacement::Front);
  for (const char* other : {"", "top", "back"}) {
    EXPECT_EQ(CardUnit::from_raw(raw("basic", other), "").image_placement, ImagePlacement::Back) << other;
  }
  const CardUnit unit = CardUnit::from_raw(raw("basic"), "");
  EXPECT_EQ(unit.image_placement, ImagePlacement::Back);
  EXPECT_FALSE(unit.needs_image);
  EXPECT_EQ(unit.concept_name, "ATP");
  EXPECT_EQ(unit.gen_guidance, "Test it.");
}

TEST(CardUnit, VisualsAndTheme) {
  RawCardUnit unit = raw("basic");
  unit.visuals = {" a.png ", "", "nospace.png", "b.png", "c.png"};
  unit.theme_hint = "   ";
  // Each name meets one rule: " a.png " is trimmed and kept, the empty one is dropped, nospace.png
  // is dropped because its tag lacks the space after the colon, and c.png is tagged properly but
  // would be a third visual.
  const std::string source = "[Visual: a.png] text [Visual:nospace.png] [Visual: b.png] [Visual: c.png]";
  const CardUnit normalised = CardUnit::from_raw(unit, source);
  EXPECT_EQ(normalised.visuals, (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_FALSE(normalised.theme_hint.has_value());
  unit.theme_hint = " cell biology ";
  EXPECT_EQ(CardUnit::from_raw(unit, source).theme_hint, "cell biology");
}

TEST(OrchestratorConfig, DefaultsAndInvariants) {
  const OrchestratorConfig defaults;
  EXPECT_EQ(defaults.model, "claude-haiku-4-5");
  EXPECT_EQ(defaults.max_units, 60u);
  EXPECT_EQ(defaults.turn_cap, 1u);
  EXPECT_FALSE(defaults.validate());
  // Both limits are zero here and turn_cap is the one reported, so it is checked before max_units.
  EXPECT_EQ((OrchestratorConfig{"m", 0, 0}.validate()->display()),
            "invalid orchestrator config: turn_cap must be >= 1 (the planner makes one call)");
  EXPECT_EQ((OrchestratorConfig{"m", 0, 1}.validate()->display()),
            "invalid orchestrator config: max_units must be >= 1");
}

TEST(OrchestratorError, Display) {
  EXPECT_EQ(OrchestratorError::planner_call(TravikError::ai_provider("Gateway auth failed (401)")).display(),
            "planner call failed: AI provider error: Gateway auth failed (401)");
  EXPECT_EQ(OrchestratorError::no_usable_plan(kNoUsablePlan).display(),
            "planner produced no usable plan: planner response did not contain a parseable, non-empty CardPlan");
}

TEST(ResponseToCached, CopiesTheReply) {
  // The 9 in the reply is not carried over: both token counts of the cached answer start at 0.
  EXPECT_EQ(response_to_cached(ChatResponse{"text", "model", "stop", 9}),
            (CachedResponse{"text", "model", "stop", 0, 0}));
}

}  // namespace
}  // namespace travik::ai
