/*
 * Turns elapsed time into breathing phases, and a mood, a mascot size and those phases into a list
 * of emblem elements. emblem_phases_at() comes first, and its result goes to emblem_elements(),
 * which picks one builder per mood. The builders multiply fractions of the size by S, so the
 * emblem's layout grows with the mascot. With motion off they use fixed values instead of phase 0,
 * as the two often differ. Nothing is remembered between calls.
 */
#include "app/mascot/logic/overlay_geometry.h"

#include <cmath>
#include <numbers>

#include "app/mascot/logic/easing.h"
#include "app/mascot/logic/palette.h"

namespace travik::mascot {
namespace {

constexpr double kEmblemBreathHalfCycle = 2.0;
constexpr double kLetterCycle = 2.4;
constexpr std::array<double, 3> kLetterDelays{0.0, 0.6, 1.2};

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A point on a circle of radius r around the centre, θ clockwise from up.
std::pair<double, double> around(double r, double theta) {
  // Subtracting 90 turns "0 is to the right" into "0 is up", and since y grows downwards, larger
  // angles go clockwise. With r = 10, θ = 0 gives (0, -10) and θ = 90 gives (10, 0).
  return {r * std::cos(radians(theta - 90)), r * std::sin(radians(theta - 90))};
}

std::vector<EmblemElement> encouraging(double s, double p, bool m) {
  struct Spark {
    double font, x, y;
  };
  const Spark sparks[] = {{0.06, -0.32, -0.30}, {0.08, 0.34, -0.18}, {0.06, -0.06, -0.48}};
  std::vector<EmblemElement> out;
  // In motion each spark goes from opacity 0.4 and scale 0.8 at p = 0 to 1.0 and 1.1 at p = 1. The
  // scale also applies to the offset, so the sparks move outwards as they grow.
  for (const Spark& k : sparks)
    out.push_back({.kind = EmblemKind::sparkle,
                   .x = k.x * s,
                   .y = k.y * s,
                   .size = k.font * s,
                   .opacity = m ? 0.4 + 0.6 * p : 0.85,
                   .scale = m ? 0.8 + 0.3 * p : 1.0,
                   .color = palette::accent,
                   .color_opacity = 0.85});
  return out;
}

std::vector<EmblemElement> desperate(double s, double p, bool m) {
  // The drops move against each other: while p rises the large one slides down from -0.2 S to
  // -0.15 S and the small one climbs from -0.06 S to -0.1 S. The test of m matters for the small
  // drop, because 1 - p is 1 in the static form and would shift it.
  return {
      {.kind = EmblemKind::sweat_drop,
       .x = 0.2 * s,
       .y = (-0.2 + (m ? 0.05 * p : 0)) * s,
       .size = 0.1 * s,
       .height = 0.16 * s,
       .shadow_radius = 2,
       .color = palette::blue,
       .color_opacity = 0.95},
      {.kind = EmblemKind::sweat_drop,
       .x = -0.22 * s,
       .y = (-0.1 + (m ? 0.04 * (1 - p) : 0)) * s,
       .size = 0.06 * s,
       .height = 0.1 * s,
       .color = palette::blue,
       .color_opacity = 0.6},
  };
}

std::vector<EmblemElement> angry(double s, double p, bool m) {
  std::vector<EmblemElement> out;
  for (double theta : {-30.0, 0.0, 30.0}) {
    const auto [x, y] = around(0.38 * s, theta);
    // The outline's tip points up before rotation, so adding 180 to the angle aims each puff at
    // the mascot's centre. At θ = 0 the puff sits straight above and points straight down.
    out.push_back({.kind = EmblemKind::anger_puff,
                   .x = x,
                   .y = y,
                   .size = 0.14 * s,
                   .height = 0.14 * s,
                   .rotation = theta + 180,
                   .scale = m ? 0.85 + 0.3 * p : 1.0,
                   .color = palette::danger,
                   .color_opacity = 0.85});
  }
  return out;
}

std::vector<EmblemElement> sleeping(double s, const EmblemPhases& phases, bool m) {
  struct Letter {
    double k, x, y;
  };
  const Letter letters[] = {{0.55, 0.32, -0.45}, {0.4, 0.42, -0.3}, {0.3, 0.52, -0.18}};
  std::vector<EmblemElement> out;
  for (size_t i = 0; i < 3; ++i) {
    const double q = phases.letters[i];
    // Each letter follows its own phase, not the shared p. Over one cycle it rises by 0.06 S and
    // fades from 1 to 0.4, then jumps back to the start.
    out.push_back({.kind = EmblemKind::letter_z,
                   .x = letters[i].x * s,
                   .y = letters[i].y * s + (m ? -0.06 * s * q : 0),
                   .size = 0.18 * s * letters[i].k,
                   .rotation = -12,
                   .opacity = m ? 1 - 0.6 * q : 0.9,
                   .color = palette::accent,
                   .color_opacity = 0.95});
  }
  return out;
}

std::vector<EmblemElement> proud(double s, double p, bool m) {
  std::vector<EmblemElement> out{{.kind = EmblemKind::crown,
                                  .x = 0,
                                  .y = -0.5 * s,
                                  .size = 0.42 * s,
                                  .height = 0.22 * s,
                                  .shadow_radius = m ? 6 + 6 * p : 6.0,
                                  .color = palette::gold}};
  // The scale pulls the sparkles along their radius: the drawn distance swings between 0.336 S and
  // 0.504 S around the static 0.42 S.
  for (double theta : {-65.0, -35.0, 0.0, 35.0, 65.0}) {
    const auto [x, y] = around(0.42 * s, theta);
    out.push_back({.kind = EmblemKind::sparkle,
                   .x = x,
                   .y = y,
                   .size = 0.09 * s,
                   .opacity = m ? 0.5 + 0.5 * p : 0.9,
                   .scale = m ? 0.8 + 0.4 * p : 1.0,
                   .color = palette::gold});
  }
  return out;
}

std::vector<EmblemElement> thinking(double s, double p, bool m) {
  // One scale for all three parts keeps the question mark centred in the large bubble, since
  // scaling moves an element as well as resizing it.
  const double scale = m ? 0.95 + 0.1 * p : 1.0;
  return {
      {.kind = EmblemKind::thought_small,
       .x = 0.32 * s,
       .y = -0.22 * s,
       .size = 0.08 * s,
       .scale = scale,
       .color = palette::violet,
       .color_opacity = 0.55},
      {.kind = EmblemKind::thought_large,
       .x = 0.38 * s,
       .y = -0.32 * s,
       .size = 0.14 * s,
       .scale = scale,
       .color = palette::violet,
       .color_opacity = 0.6},
      {.kind = EmblemKind::question_mark,
       .x = 0.38 * s,
       .y = -0.32 * s,
       .size = 0.12 * s,
       .scale = scale,
       .color = palette::violet},
  };
}

std::vector<EmblemElement> pleading(double s, double p, bool m) {
  // The two eye-level hearts beat in turn, one on p and the other on 1 - p. The third floats up
  // from -0.35 S to -0.45 S while fading from 1 to 0.3.
  return {
      {.kind = EmblemKind::heart,
       .x = -0.13 * s,
       .y = -0.2 * s,
       .size = 0.1 * s,
       .scale = m ? 1 + 0.18 * p : 1.0,
       .color = palette::danger,
       .color_opacity = 0.95},
      {.kind = EmblemKind::heart,
       .x = 0.13 * s,
       .y = -0.2 * s,
       .size = 0.1 * s,
       .scale = m ? 1 + 0.18 * (1 - p) : 1.0,
       .color = palette::danger,
       .color_opacity = 0.95},
      {.kind = EmblemKind::heart,
       .x = 0.18 * s,
       .y = (-0.35 - (m ? 0.1 * p : 0)) * s,
       .size = 0.06 * s,
       .opacity = m ? 1 - 0.7 * p : 0.5,
       .color = palette::danger,
       .color_opacity = 0.7},
  };
}

}  // namespace

EmblemPhases emblem_phases_at(double elapsed) {
  EmblemPhases phases;
  if (elapsed < 0) return phases;
  // 0 → 1 → 0 every 2 × 2 s.
  const double half = std::fmod(elapsed, 2 * kEmblemBreathHalfCycle) / kEmblemBreathHalfCycle;
  // half runs from 0 to 2, and its second part is mirrored so the phase comes back without a jump.
  // At 3 s half is 1.5, so the easing gets 0.5.
  phases.p = ease(Ease::in_out, half <= 1 ? half : 2 - half);
  for (size_t i = 0; i < 3; ++i) {
    const double since = elapsed - kLetterDelays[i];
    // A letter stays at 0 until its delay has passed. At 3 s the first is 0.6 s into its second
    // cycle (0.25 before easing) and the third 1.8 s into its first (0.75).
    if (since > 0) phases.letters[i] = ease(Ease::out, std::fmod(since, kLetterCycle) / kLetterCycle);
  }
  return phases;
}

std::vector<EmblemElement> emblem_elements(Mood mood, double size, const EmblemPhases& phases, bool motion) {
  // sleeping() gets the unfiltered phases and ignores them itself when motion is off.
  const double p = motion ? phases.p : 0.0;
  switch (mood) {
    case Mood::encouraging: return encouraging(size, p, motion);
    case Mood::desperate: return desperate(size, p, motion);
    case Mood::angry: return angry(size, p, motion);
    case Mood::sleeping: return sleeping(size, phases, motion);
    case Mood::proud: return proud(size, p, motion);
    case Mood::thinking: return thinking(size, p, motion);
    case Mood::pleading: return pleading(size, p, motion);
    default: return {};
  }
}

const std::vector<UnitPoint>& crown_outline() {
  // Four tips with three notches between them; closing the outline from the last point to the
  // first draws the base.
  static const std::vector<UnitPoint> points{{0, 1},    {0, 0.45},  {0.2, 0.7}, {0.35, 0}, {0.5, 0.55},
                                             {0.65, 0}, {0.8, 0.7}, {1, 0.45},  {1, 1}};
  return points;
}

const std::vector<UnitPoint>& anger_puff_outline() {
  static const std::vector<UnitPoint> points{{0.5, 0},     {1, 0.55}, {0.78, 0.55}, {1, 1},
                                             {0.55, 0.75}, {0, 1},    {0.22, 0.55}, {0, 0.55}};
  return points;
}

BurstDot burst_dot(int index, int count, double size, double e) {
  // The guard avoids dividing by zero, and 360.0 keeps the division out of integers. Dot 3 of 12
  // is at 90°, straight down. The shrinking scale also acts on the offset, so the drawn distance
  // peaks near 0.22 S at e ≈ 0.58 and ends at 0.11 S, where the opacity reaches 0.
  const double a = count > 0 ? radians(360.0 * index / count) : 0.0;
  return {0.55 * size * std::cos(a) * e, 0.55 * size * std::sin(a) * e, 0.07 * size, 1.4 - 1.2 * e, 0.9 * (1 - e)};
}

}  // namespace travik::mascot
