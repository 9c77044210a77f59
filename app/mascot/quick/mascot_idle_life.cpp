/*
 * Turns clock ticks into four pose values. Each tick runs update, which starts any twitch or shift
 * that is due, recomputes the pose from the time since each movement began, and signals only if a
 * value differs. Starting, stopping and a mood change call update too, so the pose follows at
 * once.
 */
#include "app/mascot/quick/mascot_idle_life.h"

#include <QRandomGenerator>

#include "app/mascot/logic/idle_life.h"

namespace travik::mascot {
namespace {

// Seconds in [low, high).
double random_between(double low, double high) {
  return low + (high - low) * QRandomGenerator::global()->generateDouble();
}

}  // namespace

MascotIdleLife::MascotIdleLife(QObject* parent) : QObject(parent) {
  connect(&clock_, &travik::ui::DecorClock::elapsedChanged, this, &MascotIdleLife::update);
}

void MascotIdleLife::set_running(bool on) {
  if (on == running()) return;
  if (on) {
    // A fresh start from rest: the breath from 0, no twitch or shift yet.
    since_ = clock_.elapsed();
    // A start this far in the past counts as a movement long finished.
    twitch_start_ = shift_start_ = -1e9;
    next_twitch_ = since_ + random_between(4, 10);
    next_shift_ = since_ + random_between(4, 6);
  }
  clock_.set_running(on);
  update();
  emit runningChanged();
}

void MascotIdleLife::set_mood(const QString& mood) {
  if (mood == mood_text_) return;
  mood_text_ = mood;
  mood_ = mood_from_raw(mood.toStdString()).value_or(Mood::thinking);
  update();
  emit moodChanged();
}

void MascotIdleLife::update() {
  const double now = clock_.elapsed();
  if (running()) {
    if (now >= next_twitch_) {
      twitch_start_ = now;
      // Counted from this tick, not from the missed due time, so a late tick starts one twitch,
      // not several: due at 7.0 and seen at 7.08, the next falls between 11.08 and 17.08.
      next_twitch_ = now + random_between(4, 10);
    }
    if (now >= next_shift_) {
      shift_start_ = now;
      next_shift_ = now + random_between(4, 6);
    }
  }
  const bool on = running();
  const double breathe = on ? breath_at(now - since_, breath_half_cycle(mood_)) : 0;
  const double sway = on ? ear_sway_at(now - since_) : 0;
  const double twitch = on ? ear_twitch_at(now - twitch_start_) : 0;
  const double shift = on ? weight_shift_at(now - shift_start_) : 0;
  if (breathe == breathe_ && sway == ear_sway_ && twitch == ear_twitch_ && shift == weight_shift_) return;
  breathe_ = breathe;
  ear_sway_ = sway;
  ear_twitch_ = twitch;
  weight_shift_ = shift;
  emit lifeChanged();
}

}  // namespace travik::mascot
