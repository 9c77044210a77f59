#include "app/mascot/logic/sprite_animator.h"

#include <gtest/gtest.h>

namespace travik::mascot {
namespace {

// A moment whose loop position (T × 12 mod 58) is `steps`: T counted from
// 2001-01-01, here 1000 whole cycles plus the steps.
double loop_moment(double steps) { return kLoopEpochUnixSeconds + (58.0 * 1000 + steps) / 12.0; }

SpriteTimeline thirty() {
  SpriteTimeline t;
  t.frame_count = 30;
  return t;
}

// The drawn position: the lower frame plus the share of the upper one.
double position(const SpriteFrame& frame) { return frame.lower + frame.upper_opacity * (frame.upper - frame.lower); }

TEST(SpriteAnimator, LoopFollowsTheAbsoluteClock) {
  SpriteTimeline loop = thirty();
  loop.autoplay = true;
  EXPECT_EQ(sprite_cycle_steps(30), 58);
  // The wall clock is not exact at this magnitude: positions within 1e-4.
  const SpriteFrame half = sprite_frame_at(loop, loop_moment(10.5));
  EXPECT_EQ(half.lower, 10);
  EXPECT_EQ(half.upper, 11);
  EXPECT_NEAR(half.upper_opacity, 0.5, 1e-4);
  struct Case {
    double steps;
    double position;
  };
  const Case cases[] = {{40.0, 18}, {29.0, 29}, {0.0, 0}, {57.5, 0.5}};  // 58 − 40 on the way back
  for (const Case& c : cases)
    EXPECT_NEAR(position(sprite_frame_at(loop, loop_moment(c.steps))), c.position, 1e-4) << c.steps;
  // One cycle (58/12 s) later, the same frame; a loop never stops.
  EXPECT_NEAR(position(sprite_frame_at(loop, loop_moment(10.5) + 58.0 / 12)), 10.5, 1e-4);
  EXPECT_TRUE(sprite_is_moving(loop, loop_moment(3)));
}

TEST(SpriteAnimator, TimedPassOfTwoSeconds) {
  SpriteTimeline timed = thirty();
  timed.play_start = 5000.0;
  // +0.5 s: 58 × 0.25 = 14.5; +1.5 s: 58 × 0.75 = 43.5, folded to 14.5.
  for (double after : {0.5, 1.5}) {
    const SpriteFrame got = sprite_frame_at(timed, 5000.0 + after);
    EXPECT_EQ(got.lower, 14) << after;
    EXPECT_EQ(got.upper, 15) << after;
    EXPECT_NEAR(got.upper_opacity, 0.5, 1e-6) << after;
  }
  EXPECT_EQ(sprite_frame_at(timed, 5002.0), (SpriteFrame{0, 0, 0}));
  EXPECT_EQ(sprite_frame_at(timed, 5010.0), (SpriteFrame{0, 0, 0}));
  EXPECT_FALSE(sprite_is_moving(timed, 5002.0));
}

TEST(SpriteAnimator, OneShotRunsForwardThenRests) {
  SpriteTimeline shot = thirty();
  shot.one_shot_start = 100.0;
  shot.autoplay = true;  // the one-shot wins over the loop
  EXPECT_EQ(sprite_frame_at(shot, 100.0), (SpriteFrame{0, 0, 0}));
  EXPECT_EQ(sprite_frame_at(shot, 101.0).lower, 12);
  EXPECT_EQ(sprite_frame_at(shot, 100.0 + 29.0 / 12), (SpriteFrame{29, 29, 0}));
  EXPECT_EQ(sprite_frame_at(shot, 200.0), (SpriteFrame{29, 29, 0}));
  EXPECT_NEAR(*one_shot_remaining(shot, 100.0), 29.0 / 12, 1e-9);  // ≈ 2.42 s
  EXPECT_EQ(*one_shot_remaining(shot, 103.0), 0.0);

  shot.one_shot_rest_index = 0;
  EXPECT_EQ(sprite_frame_at(shot, 103.0), (SpriteFrame{0, 0, 0}));
  shot.one_shot_rest_index = 31;  // out of range: the first frame
  EXPECT_EQ(sprite_frame_at(shot, 103.0), (SpriteFrame{0, 0, 0}));

  // A start in the future: frame 0 until then, and the end that much later.
  SpriteTimeline future = thirty();
  future.one_shot_start = 110.0;
  EXPECT_EQ(sprite_frame_at(future, 105.0), (SpriteFrame{0, 0, 0}));
  EXPECT_NEAR(*one_shot_remaining(future, 105.0), 5 + 29.0 / 12, 1e-9);
  EXPECT_FALSE(one_shot_remaining(thirty(), 105.0).has_value());
}

TEST(SpriteAnimator, StillFramesUnderReducedMotionAndShortLists) {
  SpriteTimeline reduced = thirty();
  reduced.reduce_motion = true;
  reduced.autoplay = true;
  EXPECT_EQ(sprite_frame_at(reduced, loop_moment(10.5)), (SpriteFrame{0, 0, 0}));
  reduced.one_shot_start = 100.0;
  EXPECT_EQ(sprite_frame_at(reduced, 100.0), (SpriteFrame{29, 29, 0}));
  EXPECT_EQ(*one_shot_remaining(reduced, 100.0), 0.0);
  EXPECT_FALSE(sprite_is_moving(reduced, 100.0));

  SpriteTimeline one;
  one.frame_count = 1;
  one.autoplay = true;
  one.one_shot_start = 100.0;
  EXPECT_EQ(sprite_frame_at(one, 100.5), (SpriteFrame{0, 0, 0}));
  EXPECT_EQ(*one_shot_remaining(one, 100.0), 0.0);

  SpriteTimeline none;
  none.autoplay = true;
  EXPECT_EQ(sprite_frame_at(none, 100.0), (SpriteFrame{-1, -1, 0}));
}

}  // namespace
}  // namespace travik::mascot
