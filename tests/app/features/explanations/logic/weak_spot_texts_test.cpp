// The words of the weak-card views, with their worked values.
#include "app/features/explanations/logic/weak_spot_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/features/explanations/logic/proposal_edits.h"

namespace travik::explanations {
namespace {

// The noun agrees with the number directly before it, so 1 weak card out of 40 stays singular
// despite the total.
TEST(WeakSpotTexts, SummariesCountWithTheRightNoun) {
  EXPECT_EQ(weak_summary(1, 40), "1 weak card out of 40");
  EXPECT_EQ(weak_summary(0, 40), "0 weak cards out of 40");
  EXPECT_EQ(weak_summary(2, 2), "2 weak cards out of 2");
  EXPECT_EQ(clean_audit_text(1),
            "I checked all 1 card and none of them are failing you. Keep reviewing and I'll flag anything that starts "
            "to slip.");
  EXPECT_EQ(weak_spots_intro(7, 250),
            "7 weak cards out of 250 scanned. Click any one and I'll tell you why it keeps failing — and offer a fix.");
  // With no weak cards the whole sentence changes, and the noun now follows the scanned count.
  EXPECT_EQ(weak_spots_intro(0, 1),
            "I scanned 1 card and none of them are slipping. I'll flag anything that starts to.");
  EXPECT_EQ(leech_badge(1), "1 LEECH");
  EXPECT_EQ(leech_badge(3), "3 LEECHES");
  EXPECT_EQ(leech_spoken(3), "3 leech cards");
}

// Codes are matched with their letter case, so "Lapse_Threshold" falls back to the general badge
// just as an empty or unknown code does.
TEST(WeakSpotTexts, ReasonBadgesKnowTwoCodesExactly) {
  EXPECT_EQ(reason_badge("lapse_threshold"),
            (ReasonBadge{"Keeps failing", "arrow.uturn.backward.circle.fill", "danger"}));
  EXPECT_EQ(reason_badge("low_retrievability"), (ReasonBadge{"Slipping away", "hourglass", "warning"}));
  for (const char* other : {"", "Lapse_Threshold", "something_new"}) {
    EXPECT_EQ(reason_badge(other).label, "Needs attention") << other;
    EXPECT_EQ(reason_badge(other).tone, "accent") << other;
  }
  EXPECT_EQ(weak_card_spoken("Capital of Peru", "lapse_threshold"), "Weak card. Capital of Peru. Keeps failing.");
}

// 0.125 is exactly 12.5 percent and must give 13, where rounding halves to even would give 12.
// 0.0049 is 0.49 percent and gives 0. A lapse count of zero or less drops its part, as does a
// recall that is not finite, and the separator appears only between two parts. With both gone the
// text is empty.
TEST(WeakSpotTexts, DetailLinesRoundHalvesAwayFromZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::tuple<int, double, const char*> cases[] = {
      {4, 0.876, "4 lapses · 88% recall"},
      {1, 0.125, "1 lapse · 13% recall"},
      {0, 0.0049, "0% recall"},
      {0, 0.005, "1% recall"},
      {-3, 1.0, "100% recall"},
      {2, nan, "2 lapses"},
      {0, inf, ""},
  };
  for (const auto& [lapses, recall, text] : cases) EXPECT_EQ(weak_card_detail(lapses, recall), text) << recall;
  EXPECT_EQ(weak_deck_ratio(3, 40), "3/40 weak");
  EXPECT_EQ(weak_deck_spoken("Biology", 3, 40), "Biology: 3 of 40 cards weak");
  EXPECT_EQ(weak_deck_spoken("Biology", 0, 25), "Biology: 0 of 25 cards weak");
}

TEST(ProposalEdits, DoneTrimsAndOnlyTextChangesCount) {
  const std::vector<ProposedCardText> proposed = {{"Front A", "Back A", "basic", "rewriteOf"},
                                                  {"Front B", "Back B", "basic", "new"}};
  EXPECT_FALSE(has_edits(proposed, proposed));
  // Saving trims both sides first, so added blanks around unchanged text leave nothing that counts
  // as an edit.
  EXPECT_FALSE(has_edits(with_saved_edit(proposed, 0, "  Front A\n", "\tBack A "), proposed));
  // An empty back is stored as it is, and the card keeps its type and kind.
  const auto edited = with_saved_edit(proposed, 1, " New front ", "");
  EXPECT_TRUE(has_edits(edited, proposed));
  EXPECT_EQ(edited[1], (ProposedCardText{"New front", "", "basic", "new"}));
  // A list of a different length counts as edited even though the remaining card is untouched.
  EXPECT_TRUE(has_edits({proposed[0]}, proposed));
  auto retyped = proposed;
  retyped[0].card_type = "cloze";  // type and kind are not the learner's edits
  EXPECT_FALSE(has_edits(retyped, proposed));
  // Index 5 lies outside the two cards, so the list comes back unchanged.
  EXPECT_EQ(with_saved_edit(proposed, 5, "x", "y"), proposed);
  // Text made only of blanks cannot be saved, since trimming would leave nothing.
  EXPECT_FALSE(can_save_edit(" \n\t"));
  EXPECT_TRUE(can_save_edit(" a "));
}

}  // namespace
}  // namespace travik::explanations
