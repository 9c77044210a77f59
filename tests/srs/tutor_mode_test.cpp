/*
 * Checks how a card's learning signals select one tutor mode, and how recall is turned into the
 * two values of a star. For the modes, a table starts each row from the same ordinary review card,
 * changes a few signals and names the mode expected. Rows near a limit come in pairs, one on each
 * side, so that moving a limit or reordering the rules makes a row fail.
 */
#include "core/srs/tutor_mode.h"

#include <gtest/gtest.h>

#include "core/srs/star_signal.h"

namespace travik::srs {
namespace {

// A middling card on which the rows build. Signals not set here, such as lapses, slowness and the
// streak, keep their defaults until a row changes them.
TutorSignals review_card() {
  TutorSignals s;
  s.card_state = "review";
  s.last_rating = "good";
  s.difficulty = 5.0;
  s.stability = 10.0;
  s.retrievability = 0.9;
  s.interval = 10;
  return s;
}

TEST(TutorModeTest, RulesInOrder) {
  struct Case {
    const char* name;
    void (*adjust)(TutorSignals&);
    TutorMode expected;
  };
  const Case cases[] = {
      {"leech with a long interval",
       [](TutorSignals& s) {
         // The leech flag wins even over a long interval and high stability.
         s.is_leech = 1;
         s.interval = 90;
         s.stability = 100;
       },
       TutorMode::Remediation},
      {"four lapses, no streak", [](TutorSignals& s) { s.lapses = 4; }, TutorMode::Remediation},
      {"streak on a weak card",
       [](TutorSignals& s) {
         s.recent_again_streak = 2;
         s.lapses = 1;
       },
       TutorMode::Remediation},
      {"streak on a strong card",
       [](TutorSignals& s) {
         // Two "again" in a row on a card of stability 20 mean struggling, where stability 10 with
         // the same streak and lapse count meant remediation.
         s.recent_again_streak = 2;
         s.stability = 20;
         s.lapses = 1;
       },
       TutorMode::Struggling},
      {"streak with two lapses",
       [](TutorSignals& s) {
         // A second lapse tips the same strong card over into remediation.
         s.recent_again_streak = 2;
         s.stability = 20;
         s.lapses = 2;
       },
       TutorMode::Remediation},
      {"one again is no streak",
       [](TutorSignals& s) {
         s.recent_again_streak = 1;
         s.stability = 20;
         s.interval = 30;
       },
       TutorMode::Neutral},
      {"hard and unstable",
       [](TutorSignals& s) {
         s.difficulty = 7;
         s.stability = 6.9;
       },
       TutorMode::Struggling},
      {"slow after hard",
       [](TutorSignals& s) {
         // Slowness matters together with the last rating: 1.6 after "hard" is struggling, while
         // 1.6 after "good" is not.
         s.slowness = 1.6;
         s.last_rating = "hard";
       },
       TutorMode::Struggling},
      {"slow after good",
       [](TutorSignals& s) {
         s.slowness = 1.6;
         s.interval = 30;
       },
       TutorMode::Neutral},
      {"slow, rating text not exact",
       [](TutorSignals& s) {
         s.slowness = 1.6;
         // The rating is compared exactly, so a capital letter keeps the rule from applying.
         s.last_rating = "Hard";
         s.interval = 30;
       },
       TutorMode::Neutral},
      {"relearning",
       [](TutorSignals& s) {
         // The relearning state is enough by itself; an interval of 60 days does not prevent it.
         s.card_state = "relearning";
         s.lapses = 1;
         s.interval = 60;
       },
       TutorMode::Consolidating},
      {"short interval, fading", [](TutorSignals& s) { s.retrievability = 0.84; }, TutorMode::Consolidating},
      {"short interval, fresh", [](TutorSignals& s) { s.retrievability = 0.85; }, TutorMode::Neutral},
      {"new card, fading",
       [](TutorSignals& s) {
         // A new card is exempt from the fading rule, though its recall of 0.0 is far below the
         // limit, which lies between 0.84 and 0.85.
         s.card_state = "new";
         s.retrievability = 0.0;
       },
       TutorMode::Neutral},
      {"confirmed",
       [](TutorSignals& s) {
         // Confirming still tolerates one lapse; the next two rows show that a second lapse or an
         // interval of 20 rules it out.
         s.interval = 40;
         s.difficulty = 3;
         s.stability = 45;
         s.lapses = 1;
       },
       TutorMode::Confirming},
      {"confirmed but two lapses",
       [](TutorSignals& s) {
         s.interval = 40;
         s.difficulty = 3;
         s.stability = 45;
         s.lapses = 2;
       },
       TutorMode::Neutral},
      {"confirmed but interval 20",
       [](TutorSignals& s) {
         s.interval = 20;
         s.difficulty = 3;
         s.stability = 45;
       },
       TutorMode::Neutral},
  };
  for (const Case& c : cases) {
    TutorSignals s = review_card();
    c.adjust(s);
    EXPECT_EQ(resolve_mode(s), c.expected) << c.name;
  }
}

// The arguments are the new flag, stability, elapsed days and decay. A stability of zero is
// treated like a new card, and zero elapsed days mean full recall.
TEST(StarSignalTest, NewFreshAndFading) {
  EXPECT_EQ(star_signal(true, 10.0, 5.0, 0.1542), (StarSignal{0.0, 1.0}));
  EXPECT_EQ(star_signal(false, 0.0, 5.0, 0.1542), (StarSignal{0.0, 1.0}));
  EXPECT_EQ(star_signal(false, 10.0, 0.0, 0.1542), (StarSignal{1.0, 0.0}));
  const StarSignal at_ninety = star_signal(false, 10.0, 10.0, 0.1542);
  EXPECT_NEAR(at_ninety.retrievability, 0.9, 1e-12);
  // Forgetting is twice the recall lost, here 2 x (1 - 0.9) = 0.2. It is capped at 1.0, which
  // recall below 0.5 reaches.
  EXPECT_NEAR(at_ninety.forgetting, 0.2, 1e-12);
  const StarSignal faded = star_signal(false, 1.0, 5000.0, 0.5);
  EXPECT_LT(faded.retrievability, 0.5);
  EXPECT_EQ(faded.forgetting, 1.0);
}

}  // namespace
}  // namespace travik::srs
