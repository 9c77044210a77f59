/*
 * Computes which two frames to blend, and by how much, from the timeline and the current time
 * alone. mode_of() picks one way of playing, and both sprite_frame_at() and sprite_is_moving()
 * branch on it, so their end conditions must agree.
 */
#include "app/mascot/logic/sprite_animator.h"

#include <algorithm>
#include <cmath>

namespace travik::mascot {
namespace {

SpriteFrame still(int index, int n) {
  // With no frames the indices are -1; an index out of range falls back to the first frame.
  if (n <= 0) return {-1, -1, 0};
  if (index < 0 || index >= n) index = 0;
  return {index, index, 0};
}

int rest_index(const SpriteTimeline& t) { return t.one_shot_rest_index.value_or(t.frame_count - 1); }

// Back-and-forth: positions past the last frame come back down.
double fold(double x, int n) {
  const int cycle = sprite_cycle_steps(n);
  // With 30 frames a cycle is 58 steps, so position 40 becomes 18.
  return x <= n - 1 ? x : cycle - x;
}

SpriteFrame blend(double x, int n) {
  const int lower = std::clamp(static_cast<int>(std::floor(x)), 0, n - 1);
  const int upper = std::clamp(static_cast<int>(std::ceil(x)), 0, n - 1);
  if (upper == lower) return {lower, lower, 0};
  return {lower, upper, std::clamp(x - lower, 0.0, 1.0)};
}

enum class Mode { still_rest, one_shot, loop, timed, still_first };

Mode mode_of(const SpriteTimeline& t) {
  // The order is the priority: reduced motion beats a one-shot, which beats the loop, which beats
  // a timed pass.
  if (t.frame_count < 2 || t.reduce_motion) return Mode::still_rest;
  if (t.one_shot_start) return Mode::one_shot;
  if (t.autoplay) return Mode::loop;
  if (t.play_start) return Mode::timed;
  return Mode::still_first;
}

}  // namespace

// The floor of 2 keeps the cycle above zero for fmod.
int sprite_cycle_steps(int frame_count) { return 2 * std::max(frame_count, 2) - 2; }

SpriteFrame sprite_frame_at(const SpriteTimeline& t, double now_unix) {
  const int n = t.frame_count;
  switch (mode_of(t)) {
    case Mode::still_rest: return still(t.one_shot_start ? rest_index(t) : 0, n);
    case Mode::still_first: return still(0, n);
    case Mode::loop: {
      const double cycle = sprite_cycle_steps(n);
      // Counting from a fixed epoch keeps sprites with equal frame counts and speeds in step.
      double p = std::fmod((now_unix - kLoopEpochUnixSeconds) * t.steps_per_second, cycle);
      if (p < 0) p += cycle;
      return blend(fold(p, n), n);
    }
    case Mode::timed: {
      const double elapsed = now_unix - *t.play_start;
      if (t.play_duration <= elapsed) return still(0, n);
      // The full there-and-back fits the duration: with 30 frames over 2 s, 0.5 s gives 14.5, an
      // even mix of frames 14 and 15.
      const double x = std::max(0.0, elapsed) / t.play_duration * sprite_cycle_steps(n);
      return blend(fold(x, n), n);
    }
    case Mode::one_shot: {
      const double x = (now_unix - *t.one_shot_start) * t.steps_per_second;
      if (x >= n - 1) return still(rest_index(t), n);
      return blend(std::max(0.0, x), n);
    }
  }
  return still(0, n);
}

bool sprite_is_moving(const SpriteTimeline& t, double now_unix) {
  switch (mode_of(t)) {
    case Mode::loop: return true;
    case Mode::timed: return now_unix - *t.play_start < t.play_duration;
    case Mode::one_shot: return (now_unix - *t.one_shot_start) * t.steps_per_second < t.frame_count - 1;
    default: return false;
  }
}

std::optional<double> one_shot_remaining(const SpriteTimeline& t, double now_unix) {
  if (!t.one_shot_start) return std::nullopt;
  // 30 frames at 14.5 steps per second last 2 s, as there are 29 steps between them.
  const double duration = t.frame_count < 2 || t.reduce_motion ? 0.0 : (t.frame_count - 1) / t.steps_per_second;
  return std::max(0.0, duration - (now_unix - *t.one_shot_start));
}

}  // namespace travik::mascot
