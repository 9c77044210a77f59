// A memory state for an imported review card that brings no review
// history, worked out from what its old scheduler left: interval and ease.
#pragma once

#include "core/srs/fsrs.h"
#include "core/store/types/card.h"

namespace travik::packages {

// For a card in review or relearning with a positive interval and no
// memory state yet (stability 0): sets stability and difficulty so that
// the card's next interval after a "good" answer at 90% recall is about
// interval x ease, as SM-2 would have scheduled it. Stability is the
// interval in days (SM-2 aims at about 90% recall, where an FSRS interval
// equals the stability); difficulty solves the FSRS success formula
//   ease - 1 = e^w8 (11 - D) S^-w9 (e^(0.1 w10) - 1)
// for D, clamped to 1..10. Other cards are left as they are.
void seed_memory_from_interval(Card& card, const srs::Weights& weights);

}  // namespace travik::packages
