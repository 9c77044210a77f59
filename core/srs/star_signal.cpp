/*
 * Maps a memory state to recall and fading values, with fixed pairs for new cards and for no
 * elapsed time.
 */
#include "core/srs/star_signal.h"

#include <algorithm>

#include "core/srs/fsrs.h"

namespace travik::srs {

StarSignal star_signal(bool is_new, double stability, double elapsed_days, double decay) {
  if (is_new || stability <= 0.0) return {0.0, 1.0};
  if (elapsed_days <= 0.0) return {1.0, 0.0};
  const double recall = retrievability(elapsed_days, stability, decay);
  // A recall of 0.8 gives 0.4.
  return {recall, std::min(1.0, std::max(0.0, 2.0 * (1.0 - recall)))};
}

}  // namespace travik::srs
