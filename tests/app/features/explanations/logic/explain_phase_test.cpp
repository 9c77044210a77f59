// Which view the explanation sheet shows, when the recall gate and the mode
// chip stand, the waiting lines' tiers and the context sentence.
#include "app/features/explanations/logic/explain_phase.h"

#include <gtest/gtest.h>

#include "app/features/explanations/logic/explain_context.h"

namespace travik::explanations {
namespace {

using enum ExplainPhase;

// The first match wins: an error beats everything, then a running explanation is loading without
// text and streaming with it, then chat, then the explanation. Streamed text has no effect once
// explaining has stopped, as the fourth and fifth rows show.
TEST(ExplainPhaseRule, FollowsTheFixedPrecedence) {
  struct Case {
    ExplainState state;
    ExplainPhase phase;
  };
  const Case cases[] = {
      {{.has_error = true, .is_explaining = true, .has_streaming_text = true, .show_chat = true}, error},
      {{.is_explaining = true, .show_chat = true}, loading},
      {{.is_explaining = true, .has_streaming_text = true, .show_chat = true}, streaming},
      {{.has_streaming_text = true, .show_chat = true}, chat},
      {{.has_streaming_text = true}, explanation},
      {{}, explanation},
  };
  for (const auto& c : cases) EXPECT_EQ(explain_phase(c.state), c.phase) << static_cast<int>(c.phase);
}

// Three conditions must hold together: the mode is struggling or remediation in either letter case
// shown, the learner has not revealed yet, and the phase is streaming or explanation. Loading,
// chat and error keep the gate away even in a gated mode.
TEST(ExplainRevealGate, StandsOnlyInGatedModesOverTextUntilPassed) {
  struct Case {
    const char* mode;
    bool revealed;
    ExplainPhase phase;
    bool shows;
  };
  const Case cases[] = {
      {"struggling", false, streaming, true},   {"remediation", false, explanation, true},
      {"Struggling", false, explanation, true}, {"struggling", true, explanation, false},
      {"struggling", false, loading, false},    {"remediation", false, chat, false},
      {"remediation", false, error, false},     {"confirming", false, explanation, false},
      {"neutral", false, streaming, false},     {"", false, explanation, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reveal_gate_shows(c.mode, c.revealed, c.phase), c.shows) << c.mode << " " << static_cast<int>(c.phase);
  }
}

// Each of the first two refusals changes one input of the passing call: the headline is emptied,
// then the phase becomes an error.
TEST(ExplainModeChip, NeedsAProfileWithAHeadlineAndNoError) {
  EXPECT_TRUE(tutor_chip_shows(streaming, true, "Keeps slipping"));
  EXPECT_FALSE(tutor_chip_shows(streaming, true, ""));
  EXPECT_FALSE(tutor_chip_shows(error, true, "Keeps slipping"));
  EXPECT_FALSE(tutor_chip_shows(explanation, false, ""));
}

// The tier that stands is the last one whose start has been reached, and the start itself counts:
// a stall is silent at 2.9 seconds and speaks at 3. Before the first start there is no tier at
// all.
TEST(ExplainNarration, LoadingAndStallTiersSpeakUpAsTheWaitGrows) {
  struct Case {
    bool stall;
    double seconds;
    const char* text;  // null: silent
    bool warning;
  };
  const Case cases[] = {
      {false, 0.3, nullptr, false},
      {false, 0.4, "Reading your card", false},
      {false, 2.5, "Thinking about the clearest way to explain this", false},
      {false, 8, "Still working — this one's taking a moment", false},
      {false, 20, "Taking longer than usual. You can cancel and try again.", true},
      {true, 2.9, nullptr, false},
      {true, 3, "Waiting for the next part…", false},
      {true, 12, "The connection is slow. Cancel keeps what you have so far.", true},
  };
  for (const auto& c : cases) {
    // The index found below is only meaningful for the list it was computed from, so both uses
    // share this one.
    const auto tiers = c.stall ? stall_tiers() : loading_tiers();
    const auto index = ui::current_narration_tier(tiers, c.seconds);
    if (!c.text) {
      EXPECT_FALSE(index.has_value()) << c.seconds;
      // A silent row ends here, before the empty index could be dereferenced.
      continue;
    }
    // This must be an assertion that stops the test, because reading an empty optional is
    // undefined.
    ASSERT_TRUE(index.has_value()) << c.seconds;
    EXPECT_EQ(tiers[*index].text, c.text);
    EXPECT_EQ(tiers[*index].isWarning, c.warning);
  }
  EXPECT_EQ(ui::elapsed_badge_text(3), "3s");
  // 65 seconds split into 1 minute and 5 seconds, and the seconds are not padded with a zero.
  EXPECT_EQ(ui::elapsed_badge_text(65), "1m 5s");
}

// Zero and negative counts share one sentence whatever the flag says. From 1 upwards the noun
// follows the count, and the flag chooses between the knowledge base and this deck.
TEST(ExplainContextSummary, CountsRelatedCardsAndTheirSource) {
  EXPECT_EQ(context_summary(0, true), "No related cards were used for this explanation.");
  EXPECT_EQ(context_summary(-2, false), "No related cards were used for this explanation.");
  EXPECT_EQ(context_summary(1, false), "Pulled from 1 related card in this deck.");
  EXPECT_EQ(context_summary(12, true), "Pulled from 12 related cards in your knowledge base.");
}

// A width of 200 at fraction 0.5 gives a line of 100 and a band of 60. The band's offset runs from
// -60, fully left of the line, to 100, just past its right end. A zero fraction gives a zero line
// width.
TEST(SkeletonLine, BandIsSixTenthsOfTheLineAndStartsJustBeforeIt) {
  // The extra parentheses keep the commas inside the braces from being read as macro arguments.
  EXPECT_EQ(ui::skeleton_band(200, 0.5, 0), (ui::SkeletonBand{100, 60, -60}));
  EXPECT_EQ(ui::skeleton_band(200, 0.5, 1), (ui::SkeletonBand{100, 60, 100}));
  EXPECT_EQ(ui::skeleton_band(200, 0, 0.5).line_width, 0);
}

}  // namespace
}  // namespace travik::explanations
