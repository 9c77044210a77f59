/*
 * Drives the reaction controller with a hand-moved clock, so that taps, whispers, sprite passes
 * and celebrations can be checked at exact moments without waiting. The usual path is to configure
 * the controller, call appear(), trigger something, then advance the clock and read the state
 * back. Several reactions depend on that order, since a mood change or event given before appear()
 * plays nothing. The level, reduced motion, autoplay and overlay settings then decide which
 * reactions are allowed.
 */
#include "app/mascot/logic/reaction_controller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace travik::mascot {
namespace {

struct FakeClock {
  double now = 1000;
};

// The controller's callback reads `clock` through `this`, so `clock` must stay declared before
// `controller`: members are built in declaration order and destroyed in reverse.
class Reactions : public ::testing::Test {
 protected:
  Reactions() : controller([this] { return clock.now; }) {}
  // Moves the time first and polls second, so anything due exactly at the new time has already
  // happened when the test looks.
  void advance(double seconds) {
    clock.now += seconds;
    controller.poll();
  }
  FakeClock clock;
  ReactionController controller;
};

TEST_F(Reactions, FiveTapsWithinThreeSecondsCelebrate) {
  controller.set_mood(Mood::sad);
  controller.appear();
  for (int i = 0; i < 4; ++i) {
    controller.greet();
    advance(0.5);
  }
  EXPECT_FALSE(controller.easter_egg());
  controller.greet();  // the fifth, 2 s after the first
  EXPECT_TRUE(controller.easter_egg());
  EXPECT_EQ(controller.displayed_mood(), Mood::celebrating);
  // The celebration only covers the set mood, which mood() still reports; once it ends after 2.5
  // s, sad shows again without another set_mood().
  EXPECT_EQ(controller.mood(), Mood::sad);
  advance(2.4);
  EXPECT_TRUE(controller.easter_egg());
  advance(0.1);
  EXPECT_FALSE(controller.easter_egg());
  EXPECT_EQ(controller.displayed_mood(), Mood::sad);
}

TEST_F(Reactions, APauseOfMoreThanThreeSecondsRestartsTheCount) {
  controller.appear();
  // Taps fall at 0, 0.1, 0.2 and 0.3 s; the fifth comes at 3.4 s, 3.1 s after the fourth, and so
  // does not complete a run of five.
  for (int i = 0; i < 4; ++i) {
    controller.greet();
    advance(i < 3 ? 0.1 : 3.1);
  }
  controller.greet();
  EXPECT_FALSE(controller.easter_egg());
}

TEST_F(Reactions, TapLinesWalkTheDisplayedMoodAndClearAfterThreeSeconds) {
  controller.set_mood(Mood::dead);
  controller.appear();
  std::vector<std::string_view> said;
  for (int i = 0; i < 5; ++i) {
    said.push_back(controller.greet().line);
    advance(1.0);  // slow enough never to celebrate
  }
  // Dead has four lines, so the fifth greeting wraps round to the first.
  const std::vector<std::string_view> expected{"...", ".", "..", ".....", "..."};
  EXPECT_EQ(said, expected);
  EXPECT_EQ(controller.tap_line(), "...");
  // The loop's last step already used 1 s of the line's time, so this reaches 2.9 s.
  advance(1.9);
  EXPECT_TRUE(controller.tap_line().has_value());
  advance(0.1);  // 3.0 s after the last greeting
  EXPECT_FALSE(controller.tap_line().has_value());
}

TEST_F(Reactions, ANewGreetingRestartsTheSwellAndTheLine) {
  controller.appear();
  controller.greet();
  // These steps are multiples of 1/16 s, which binary floating point holds exactly, so the sums
  // land on the limits without rounding. The swell lasts 0.25 s: the first would be over at 0.3125
  // s, but the second runs until 0.375 s.
  advance(0.125);
  controller.greet();
  advance(0.1875);  // 0.3125 s after the first, 0.1875 after the second
  EXPECT_TRUE(controller.tap_bounce());
  advance(0.0625);
  EXPECT_FALSE(controller.tap_bounce());
  advance(2.625);  // 3.0 after the first greeting, 2.875 after the second
  EXPECT_TRUE(controller.tap_line().has_value());
}

TEST_F(Reactions, WhisperAfterThirtyQuietSecondsForFour) {
  controller.set_level(InteractionLevel::full);
  controller.appear();
  // next_change() gives a moment on the clock, not a delay: here 1030 for an appearance at 1000.
  EXPECT_EQ(*controller.next_change(), clock.now + 30);
  advance(29.9);
  EXPECT_FALSE(controller.whisper_visible());
  advance(0.1);
  EXPECT_TRUE(controller.whisper_visible());
  advance(3.9);
  EXPECT_TRUE(controller.whisper_visible());
  advance(0.1);
  EXPECT_FALSE(controller.whisper_visible());
  EXPECT_FALSE(controller.next_change().has_value());  // nothing more planned
}

TEST_F(Reactions, AGreetingHidesTheWhisperAndRestartsTheQuiet) {
  controller.set_level(InteractionLevel::full);
  controller.appear();
  advance(31);
  ASSERT_TRUE(controller.whisper_visible());
  controller.greet();
  EXPECT_FALSE(controller.whisper_visible());
  // The quiet now counts from the greeting at 31 s, so the next whisper is due at 61 s: still
  // hidden at 60, shown one second later.
  advance(29);
  EXPECT_FALSE(controller.whisper_visible());
  advance(1);
  EXPECT_TRUE(controller.whisper_visible());
}

TEST_F(Reactions, NoWhisperAtBasicLevelUnderReducedMotionOrWhenHidden) {
  controller.appear();
  advance(31);
  EXPECT_FALSE(controller.whisper_visible());

  ReactionController reduced([this] { return clock.now; });
  reduced.set_level(InteractionLevel::full);
  reduced.set_reduce_motion(true);
  reduced.appear();
  clock.now += 31;
  EXPECT_FALSE(reduced.whisper_visible());

  ReactionController hidden([this] { return clock.now; });
  hidden.set_level(InteractionLevel::full);
  hidden.appear();
  // Greeting first leaves a tap line and its timer pending, so the checks below show that
  // disappear() drops both.
  hidden.greet();
  hidden.disappear();
  EXPECT_FALSE(hidden.next_change().has_value());  // a hidden mascot runs no timer
  clock.now += 31;
  EXPECT_FALSE(hidden.whisper_visible());
  EXPECT_FALSE(hidden.tap_line().has_value());
}

TEST_F(Reactions, WhisperLines) {
  controller.set_mood(Mood::sleeping);
  // The argument selects the line, which keeps the test free of chance; a mood without whispers
  // gives no value.
  EXPECT_EQ(controller.whisper_line(3), "zzz...");
  controller.set_mood(Mood::dead);
  EXPECT_FALSE(controller.whisper_line(3).has_value());
  controller.set_mood(Mood::happy);
  EXPECT_EQ(controller.whisper_line(0), "Still there?");
  EXPECT_EQ(controller.whisper_line(5), "I'm here.");
}

TEST_F(Reactions, RubberBand) {
  // Each axis is bent separately as 40 × tanh(d / 40), so x = 40 gives 40 × 0.7616 = 30.46 however
  // large y is.
  const auto [x, y] = ReactionController::rubber_band(40, -100);
  EXPECT_NEAR(x, 30.46, 0.01);   // 40 tanh 1
  EXPECT_NEAR(y, -39.46, 0.01);  // 40 tanh −2.5: never past 40
  EXPECT_EQ(ReactionController::rubber_band(0, 0), std::make_pair(0.0, 0.0));
}

TEST_F(Reactions, EyelidsCloseOnlyWhenNothingElsePlays) {
  controller.appear();
  controller.set_mood(Mood::happy);
  EXPECT_TRUE(controller.eyelids_may_close());
  controller.greet();  // starts a timed sprite pass
  EXPECT_TRUE(controller.sprite_play_start().has_value());
  EXPECT_FALSE(controller.eyelids_may_close());
  advance(2.0);
  EXPECT_FALSE(controller.sprite_play_start().has_value());
  EXPECT_TRUE(controller.eyelids_may_close());

  controller.set_mood(Mood::dead);
  EXPECT_FALSE(controller.eyelids_may_close());
  controller.set_mood(Mood::happy);
  controller.set_autoplay(true);
  EXPECT_FALSE(controller.eyelids_may_close());
  EXPECT_FALSE(controller.greet().play_sprite);  // autoplay: no timed pass
  // Autoplay goes off before the one-shot flag goes on, so it cannot be what keeps the eyelids
  // open below.
  controller.set_autoplay(false);
  controller.set_one_shot_running(true);
  EXPECT_FALSE(controller.eyelids_may_close());
}

TEST_F(Reactions, ANewerSpritePassKeepsItsOwnStart) {
  controller.appear();
  controller.play_sprite_once();
  advance(1.5);
  controller.play_sprite_once();
  const double second = clock.now;
  // At 2.1 s the first pass's two seconds are over, but the second, begun at 1.5 s, runs until 3.5
  // s; the old deadline must not clear the newer start.
  advance(0.6);  // the first pass would have ended here
  EXPECT_EQ(controller.sprite_play_start(), second);
  EXPECT_EQ(controller.sprite_play_id(), 2);
}

TEST_F(Reactions, ReducedMotionStillSpeaksButPlaysNothing) {
  controller.set_reduce_motion(true);
  controller.appear();
  const auto greeting = controller.greet();
  EXPECT_EQ(greeting.line, "Hi!");
  EXPECT_TRUE(controller.tap_bounce());
  EXPECT_FALSE(greeting.play_flourish);
  EXPECT_FALSE(greeting.play_sprite);
  EXPECT_FALSE(controller.eyelids_may_close());
}

TEST_F(Reactions, EventsPlayOnAChangeAfterAppearing) {
  // Though nothing plays, the value is remembered, which is why the same event after appear()
  // counts as unchanged. Offering no event clears that memory and lets bounce play again.
  EXPECT_FALSE(controller.offer_event(MascotEvent::bounce));  // the first value does nothing
  controller.appear();
  EXPECT_FALSE(controller.offer_event(MascotEvent::bounce));  // unchanged
  EXPECT_FALSE(controller.offer_event(std::nullopt));
  EXPECT_TRUE(controller.offer_event(MascotEvent::bounce));  // absent, then bounce again
  EXPECT_FALSE(controller.offer_event(MascotEvent::bounce));
  EXPECT_TRUE(controller.offer_event(MascotEvent::wince));
  controller.set_reduce_motion(true);
  // Smug differs from the last event, so only reduced motion can be the reason for this refusal.
  EXPECT_FALSE(controller.offer_event(MascotEvent::smug));
}

TEST_F(Reactions, MoodChangesThrowABurstOnlyWithTheOverlayAndMotion) {
  controller.set_show_mood_overlay(true);
  controller.set_mood(Mood::sad);  // before appearing: nothing
  EXPECT_EQ(controller.burst_trigger(), 0);
  controller.appear();
  controller.set_mood(Mood::angry);
  EXPECT_EQ(controller.burst_trigger(), 1);
  controller.set_mood(Mood::angry);
  EXPECT_EQ(controller.burst_trigger(), 1);
  controller.set_reduce_motion(true);
  // This is a real change of mood, as is the later one to sad, so the count stays at 1 because of
  // the setting switched off each time, not because the mood was repeated.
  controller.set_mood(Mood::happy);
  EXPECT_EQ(controller.burst_trigger(), 1);
  controller.set_reduce_motion(false);
  controller.set_show_mood_overlay(false);
  controller.set_mood(Mood::sad);
  EXPECT_EQ(controller.burst_trigger(), 1);
}

TEST_F(Reactions, CheerSaysOneOfItsLinesWithoutMovingTheTapIndex) {
  controller.appear();
  EXPECT_EQ(controller.cheer(1), "Go go go!");
  EXPECT_EQ(controller.tap_line(), "Go go go!");
  EXPECT_FALSE(controller.tap_bounce());
  // A greeting still begins with the first tap line, although cheer() has just filled the same
  // tap_line().
  EXPECT_EQ(controller.greet().line, "Hi!");
}

}  // namespace
}  // namespace travik::mascot
