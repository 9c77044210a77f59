// A card's brightness in the memory sky: its recall probability now and a
// fading value that doubles the lost probability (saturating at R = 0.5).
#pragma once

namespace travik::srs {

struct StarSignal {
  double retrievability = 0.0;  // in [0, 1]
  double forgetting = 1.0;      // in [0, 1]

  bool operator==(const StarSignal&) const = default;
};

// `decay` is the weight w20.
StarSignal star_signal(bool is_new, double stability, double elapsed_days, double decay);

}  // namespace travik::srs
