// The mascot's idle life (breathing, ear sway, an ear twitch, a weight
// shift) as plain functions of time, so one slow clock (DecorClock) drives
// all of it and a repaint costs one evaluation instead of an animation per
// property.
// Times are seconds; angles degrees; offsets points (y down). Qt-free.
#pragma once

#include "app/mascot/logic/mood.h"

namespace travik::mascot {

// Seconds from rest to a full breath (and back again): 0.6 while
// celebrating, 2.5 otherwise.
double breath_half_cycle(Mood mood);

// The breath 0 → 1 → 0 over 2 × half_cycle, eased in and out
// (quadratically); `seconds` counts from the start of the idle life.
double breath_at(double seconds, double half_cycle);

// The ear sway 0 → 1.5 → 0 degrees over 10 s, eased in and out.
double ear_sway_at(double seconds);

// An ear twitch `since_start` seconds after it began: 0 → 3 → 0 degrees
// over 0.38 s, eased in and out; 0 before and after.
double ear_twitch_at(double since_start);

// A weight shift `since_start` seconds after it began: a spring (response
// 1.4 s, damping fraction 0.95) pulls the body 2 points down, and after
// 1.4 s a like spring pulls it back from where it is; 0 before.
double weight_shift_at(double since_start);

}  // namespace travik::mascot
