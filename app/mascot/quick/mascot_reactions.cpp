/*
 * Wraps the reaction controller for QML and wakes it when its state is due to change. Setters and
 * actions pass their input to the controller, then call changed, which re-arms the timer before it
 * emits stateChanged. When the timer fires, the controller is polled and the same path runs again,
 * until no deadline is left. A new action that alters the controller has to end in changed too, or
 * the timer keeps an outdated deadline.
 */
#include "app/mascot/quick/mascot_reactions.h"

#include <QRandomGenerator>
#include <cmath>
#include <limits>

#include "app/mascot/quick/mascot_catalog.h"
#include "app/ui/text/core_text.h"

namespace travik::mascot {
namespace {

int random_below(int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); }

}  // namespace

MascotReactions::MascotReactions(QObject* parent) : MascotReactions(animation_seconds, parent) {}

// controller_ is built from the member clock_, as the parameter has been moved from by then. This
// relies on clock_ being declared before controller_.
MascotReactions::MascotReactions(Clock clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), controller_(clock_) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &MascotReactions::on_timer);
}

QString MascotReactions::mood() const { return ui::q(raw_value(controller_.mood())); }

void MascotReactions::set_mood(const QString& mood) {
  const Mood next = mood_from_raw(mood.toStdString()).value_or(Mood::thinking);
  // Compared after parsing, so going from one unknown text to another changes nothing.
  if (next == controller_.mood()) return;
  controller_.set_mood(next);
  changed();
}

void MascotReactions::set_full_level(bool on) {
  if (full_ == on) return;
  full_ = on;
  controller_.set_level(on ? InteractionLevel::full : InteractionLevel::basic);
  changed();
}

void MascotReactions::set_reduce_motion(bool on) {
  if (reduce_motion_ == on) return;
  reduce_motion_ = on;
  controller_.set_reduce_motion(on);
  changed();
}

void MascotReactions::set_autoplay(bool on) {
  if (autoplay_ == on) return;
  autoplay_ = on;
  controller_.set_autoplay(on);
  changed();
}

void MascotReactions::set_show_mood_overlay(bool on) {
  if (show_overlay_ == on) return;
  show_overlay_ = on;
  controller_.set_show_mood_overlay(on);
  changed();
}

void MascotReactions::set_one_shot_running(bool on) {
  if (one_shot_ == on) return;
  one_shot_ = on;
  controller_.set_one_shot_running(on);
  changed();
}

void MascotReactions::set_active(bool on) {
  if (controller_.shown() == on) return;
  if (on)
    controller_.appear();
  else
    controller_.disappear();
  changed();
}

QString MascotReactions::displayed_mood() const { return ui::q(raw_value(controller_.displayed_mood())); }

QString MascotReactions::tap_line() const {
  const auto line = controller_.tap_line();
  return line ? ui::q(*line) : QString();
}

double MascotReactions::sprite_play_start() const {
  // MascotCatalog::spriteFrame reads this NaN back as an absent start.
  return controller_.sprite_play_start().value_or(std::numeric_limits<double>::quiet_NaN());
}

QVariantMap MascotReactions::greet() {
  const auto greeting = controller_.greet();
  changed();
  return {{"line", ui::q(greeting.line)}, {"flourish", greeting.play_flourish}, {"sprite", greeting.play_sprite}};
}

QString MascotReactions::cheer() {
  const QString line = ui::q(controller_.cheer(random_below(4)));
  changed();
  return line;
}

void MascotReactions::playSpriteOnce() {
  // A refused pass leaves the timer and the listeners alone.
  if (controller_.play_sprite_once()) changed();
}

bool MascotReactions::offerEvent(const QString& event) {
  return controller_.offer_event(event_from_name(event.toStdString()));
}

QString MascotReactions::whisperLine() const {
  const auto line = controller_.whisper_line(random_below(6));
  return line ? ui::q(*line) : QString();
}

QVariantMap MascotReactions::rubberBand(double dx, double dy) const {
  const auto [x, y] = ReactionController::rubber_band(dx, dy);
  return {{"x", x}, {"y", y}};
}

void MascotReactions::changed() {
  arm();
  emit stateChanged();
}

void MascotReactions::arm() {
  const auto next = controller_.next_change();
  if (!next) {
    timer_.stop();
    return;
  }
  const double wait = std::max(0.0, *next - clock_());
  // Starting a running timer replaces its old deadline. Rounding up turns 0.0123 s into 13 ms; 12
  // ms would ask for a wake-up before the change is due. A deadline already past gives 0, which
  // fires on the next pass of the event loop.
  timer_.start(static_cast<int>(std::ceil(wait * 1000)));
}

void MascotReactions::on_timer() {
  controller_.poll();
  changed();
}

}  // namespace travik::mascot
