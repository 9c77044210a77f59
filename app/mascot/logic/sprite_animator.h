// Which sprite frame the mascot shows at a moment, computed from the clock
// alone (never from a frame counter), so a late repaint shows the right
// frame and every looping mascot moves in step. Qt-free.
#pragma once

#include <optional>

namespace travik::mascot {

// Seconds from the Unix epoch to 2001-01-01 00:00:00 UTC, the loop's phase
// origin.
inline constexpr double kLoopEpochUnixSeconds = 978'307'200.0;

struct SpriteTimeline {
  int frame_count = 0;
  bool reduce_motion = false;
  bool autoplay = false;
  std::optional<double> play_start;      // timed pass, Unix seconds
  double play_duration = 2.0;            // seconds, > 0
  std::optional<double> one_shot_start;  // Unix seconds
  std::optional<int> one_shot_rest_index;
  double steps_per_second = 12.0;  // > 0
};

// What is drawn: `lower` fully, then `upper` over it at `upper_opacity`
// (0 when one picture is drawn; upper == lower then). Index -1 means no
// frame at all (an empty list).
struct SpriteFrame {
  int lower = 0;
  int upper = 0;
  double upper_opacity = 0;
  bool operator==(const SpriteFrame&) const = default;
};

// Steps in one back-and-forth pass: 2 × max(n, 2) − 2.
int sprite_cycle_steps(int frame_count);

// The frame at `now_unix` (seconds, fractional).
SpriteFrame sprite_frame_at(const SpriteTimeline& timeline, double now_unix);

// True while the timeline moves at `now_unix` (the caller repaints then).
bool sprite_is_moving(const SpriteTimeline& timeline, double now_unix);

// Seconds after `now_unix` when a started one-shot pass has ended (0 when
// it has, or at once under reduced motion or with fewer than two frames);
// none without a one-shot start.
std::optional<double> one_shot_remaining(const SpriteTimeline& timeline, double now_unix);

}  // namespace travik::mascot
