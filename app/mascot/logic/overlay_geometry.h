// Where the mood emblems, the three emblem shapes and the mood-change burst
// sit around the mascot. Every position is an offset in points from the
// centre of the mascot's S × 1.1 S box, x to the right and y downwards.
// Qt-free, so the numbers are tested without drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/mascot/logic/mood.h"

namespace travik::mascot {

enum class EmblemKind : uint8_t {
  sparkle,        // the "sparkle" symbol; `size` is its font size
  sweat_drop,     // SweatDropShape in a width × height frame
  anger_puff,     // AngerPuffShape
  letter_z,       // the text "Z"; `size` is its font size
  crown,          // CrownShape
  thought_small,  // circle of diameter `size`
  thought_large,
  question_mark,  // the "questionmark" symbol
  heart,          // the "heart.fill" symbol
};

struct EmblemElement {
  EmblemKind kind;
  double x = 0, y = 0;  // offset before the scale
  double size = 0;      // font size, diameter or frame width
  double height = 0;    // frame height of a shape (0 for text and circles)
  double rotation = 0;  // degrees clockwise about the element's own centre
  double opacity = 1;
  double scale = 1;  // about the box centre: drawn at (scale x, scale y)
  double shadow_radius = 0;
  uint32_t color = 0;  // 0xRRGGBB
  double color_opacity = 1;

  double drawn_x() const { return scale * x; }
  double drawn_y() const { return scale * y; }
};

// The breathing phases at `elapsed` seconds since the overlay came on
// screen: the shared phase p (0 → 1 → 0 every 4 s, ease-in-out) and the
// three sleeping letters' own drift phases (2.4 s ease-out, restarting,
// started 0, 0.6 and 1.2 s late).
struct EmblemPhases {
  double p = 0;
  std::array<double, 3> letters{};
};
EmblemPhases emblem_phases_at(double elapsed);

// The emblem of `mood` for a mascot of size S; `motion` false gives the
// static form (reduced motion or not animated). Empty for the 17 moods
// without one.
std::vector<EmblemElement> emblem_elements(Mood mood, double size, const EmblemPhases& phases, bool motion);

struct UnitPoint {
  double x, y;
};
// Closed outlines in multiples of the frame's width and height (origin top
// left, y down).
const std::vector<UnitPoint>& crown_outline();
const std::vector<UnitPoint>& anger_puff_outline();

// One dot of the burst a mood change throws: dot `index` of `count` at the
// eased progress e (0 at rest, 1 at the end of the 0.6 s flight).
struct BurstDot {
  double x, y;      // offset before the scale
  double diameter;  // before the scale
  double scale;
  double opacity;
  double drawn_x() const { return scale * x; }
  double drawn_y() const { return scale * y; }
};
BurstDot burst_dot(int index, int count, double size, double e);
inline constexpr double kBurstSeconds = 0.6;

}  // namespace travik::mascot
