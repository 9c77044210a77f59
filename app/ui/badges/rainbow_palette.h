#pragma once

#include <span>
#include <string_view>

namespace travik::ui {

// How the mood-coloured rainbow line looks and drifts for one mascot mood.
struct RainbowStyle {
  std::span<const std::string_view> palette;  // hex colours, leading to trailing
  double hue_sweep_degrees;
  double cycle_seconds;
  bool reverses;
  double opacity;
};

// Unknown mood names get the style of "happy".
const RainbowStyle& rainbow_style(std::string_view mood);

}  // namespace travik::ui
