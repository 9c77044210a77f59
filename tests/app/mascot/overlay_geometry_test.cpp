#include "app/mascot/logic/overlay_geometry.h"

#include <gtest/gtest.h>

namespace travik::mascot {
namespace {

EmblemPhases at_phase(double p) {
  EmblemPhases phases;
  phases.p = p;
  phases.letters = {p, p, p};
  return phases;
}

TEST(OverlayGeometry, SleepingLettersRise) {
  const auto still = emblem_elements(Mood::sleeping, 200, at_phase(0), true);
  ASSERT_EQ(still.size(), 3u);
  // Letter 1: 0.18 × 200 × 0.55 = 19.8 pt at (0.32 × 200, −0.45 × 200).
  EXPECT_NEAR(still[0].size, 19.8, 1e-9);
  EXPECT_NEAR(still[0].drawn_x(), 64, 1e-9);
  EXPECT_NEAR(still[0].drawn_y(), -90, 1e-9);
  // Letter 3: 0.18 × 200 × 0.3 = 10.8 pt at (104, −36).
  EXPECT_NEAR(still[2].size, 10.8, 1e-9);
  EXPECT_NEAR(still[2].drawn_x(), 104, 1e-9);
  EXPECT_NEAR(still[2].drawn_y(), -36, 1e-9);
  // At the top of its drift letter 1 has risen 0.06 × 200 and faded to 0.4.
  const auto risen = emblem_elements(Mood::sleeping, 200, at_phase(1), true);
  EXPECT_NEAR(risen[0].drawn_y(), -102, 1e-9);
  EXPECT_NEAR(risen[0].opacity, 0.4, 1e-9);
  // Static form: no rise, 0.9 opacity, whatever the phase.
  const auto fixed = emblem_elements(Mood::sleeping, 200, at_phase(1), false);
  EXPECT_NEAR(fixed[0].drawn_y(), -90, 1e-9);
  EXPECT_NEAR(fixed[0].opacity, 0.9, 1e-9);
}

TEST(OverlayGeometry, ProudCrownAndSparklesStatic) {
  const auto elements = emblem_elements(Mood::proud, 100, at_phase(0.7), false);
  ASSERT_EQ(elements.size(), 6u);
  const EmblemElement& crown = elements[0];
  EXPECT_EQ(crown.kind, EmblemKind::crown);
  EXPECT_NEAR(crown.size, 42, 1e-9);
  EXPECT_NEAR(crown.height, 22, 1e-9);
  EXPECT_NEAR(crown.drawn_x(), 0, 1e-9);
  EXPECT_NEAR(crown.drawn_y(), -50, 1e-9);
  EXPECT_EQ(crown.shadow_radius, 6);
  // Sparkles at −65°, −35°, 0°, 35°, 65° clockwise from up, radius 42.
  EXPECT_NEAR(elements[3].drawn_x(), 0, 1e-9);
  EXPECT_NEAR(elements[3].drawn_y(), -42, 1e-9);
  EXPECT_NEAR(elements[5].drawn_x(), 38.1, 0.05);  // 42 sin 65°
  EXPECT_NEAR(elements[5].drawn_y(), -17.7, 0.1);  // −42 cos 65° = −17.75
  for (size_t i = 1; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i].opacity, 0.9);
    EXPECT_EQ(elements[i].scale, 1.0);
  }
}

TEST(OverlayGeometry, AngryMiddleMarkAtFullPhase) {
  const auto marks = emblem_elements(Mood::angry, 100, at_phase(1), true);
  ASSERT_EQ(marks.size(), 3u);
  const EmblemElement& middle = marks[1];
  EXPECT_NEAR(middle.size * middle.scale, 1.15 * 14, 1e-9);
  EXPECT_NEAR(middle.drawn_x(), 0, 1e-9);
  EXPECT_NEAR(middle.drawn_y(), -43.7, 1e-9);
  EXPECT_EQ(middle.rotation, 180);  // points at the mascot
}

TEST(OverlayGeometry, SeventeenMoodsHaveNoEmblem) {
  int with_emblem = 0;
  for (Mood mood : all_moods())
    if (!emblem_elements(mood, 100, at_phase(0.5), true).empty()) ++with_emblem;
  EXPECT_EQ(with_emblem, 7);
  EXPECT_TRUE(emblem_elements(Mood::happy, 100, at_phase(0.5), true).empty());
}

TEST(OverlayGeometry, BreathingPhases) {
  EXPECT_NEAR(emblem_phases_at(0).p, 0, 1e-9);
  EXPECT_NEAR(emblem_phases_at(2).p, 1, 1e-6);  // top after 2 s
  EXPECT_NEAR(emblem_phases_at(4).p, 0, 1e-6);  // back after 4 s
  EXPECT_NEAR(emblem_phases_at(1).p, 0.5, 1e-6);
  // Letter 2 starts 0.6 s late; letter 1 restarts every 2.4 s.
  EXPECT_EQ(emblem_phases_at(0.5).letters[1], 0);
  EXPECT_GT(emblem_phases_at(0.7).letters[1], 0);
  EXPECT_NEAR(emblem_phases_at(2.4).letters[0], 0, 1e-6);
}

TEST(OverlayGeometry, BurstDotsFlyOutward) {
  // Dot 2 of 8 is at 90°: straight down; dot 4 at 180°: straight left.
  const BurstDot down = burst_dot(2, 8, 100, 1);
  EXPECT_NEAR(down.x, 0, 1e-9);
  EXPECT_NEAR(down.y, 55, 1e-9);
  const BurstDot left = burst_dot(4, 8, 100, 1);
  EXPECT_NEAR(left.x, -55, 1e-9);
  EXPECT_NEAR(left.y, 0, 1e-9);
  // It ends at 0.2 × 0.55 S from the centre, invisible; it starts at the
  // centre at 1.4 × its size and 90 %.
  EXPECT_NEAR(left.drawn_x(), -11, 1e-9);
  EXPECT_EQ(left.opacity, 0);
  const BurstDot start = burst_dot(4, 8, 100, 0);
  EXPECT_EQ(start.drawn_x(), 0);
  EXPECT_NEAR(start.scale, 1.4, 1e-9);
  EXPECT_NEAR(start.opacity, 0.9, 1e-9);
}

TEST(OverlayGeometry, ShapeOutlinesStayInTheirFrame) {
  for (const auto* outline : {&crown_outline(), &anger_puff_outline()})
    for (const UnitPoint& point : *outline) {
      EXPECT_GE(point.x, 0);
      EXPECT_LE(point.x, 1);
      EXPECT_GE(point.y, 0);
      EXPECT_LE(point.y, 1);
    }
  // The crown's two tall points reach the top at 0.35 and 0.65.
  EXPECT_EQ(crown_outline()[3].x, 0.35);
  EXPECT_EQ(crown_outline()[3].y, 0);
  EXPECT_EQ(crown_outline()[5].x, 0.65);
}

}  // namespace
}  // namespace travik::mascot
