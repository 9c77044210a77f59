/*
 * Keeps each timed reaction as an optional deadline and compares it with the injected clock
 * whenever it is asked. Taps, cheers and mood changes set deadlines, next_change() reports the
 * nearest one, and poll() clears those that have passed. Level and reduced motion should be set
 * before appear(), because the whisper is scheduled there and on each tap, not in the setters. The
 * easter egg overrides the displayed mood without touching the stored one.
 */
#include "app/mascot/logic/reaction_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace travik::mascot {
namespace {

constexpr std::array<std::string_view, 4> kCheerLines{"You're amazing!", "Go go go!", "Keep going!",
                                                      "I believe in you!"};
constexpr std::array<std::string_view, 6> kIdleLines{
    "Still there?", "Pssst.", "Working hard?", "How's it going?", "Take a break if you need.", "I'm here."};

// An unset deadline counts as passed, and so does one equal to now, so a poll at exactly the time
// next_change() gave does clear it.
bool before(const std::optional<double>& deadline, double now) { return deadline && now < *deadline; }

template <size_t N>
std::string_view pick_from(const std::array<std::string_view, N>& lines, int pick) {
  return lines[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(N) - 1))];
}

}  // namespace

ReactionController::ReactionController(Clock clock) : clock_(std::move(clock)) {}

void ReactionController::set_mood(Mood mood) {
  // Taken before the change so the two can be compared. During the easter egg both are
  // celebrating, so a new mood throws no burst until the egg ends.
  const Mood before = displayed_mood();
  mood_ = mood;
  note_displayed_change(before);
}

void ReactionController::note_displayed_change(Mood before) {
  if (shown_ && displayed_mood() != before && show_overlay_ && !reduce_motion_) ++burst_trigger_;
}

void ReactionController::appear() {
  shown_ = true;
  schedule_whisper();
}

void ReactionController::disappear() {
  // Cleared first, so ending the easter egg here throws no burst. The tap count and last event
  // survive, so the lines carry on where they stopped.
  shown_ = false;
  whisper_from_.reset();
  tap_line_until_.reset();
  bounce_until_.reset();
  sprite_start_.reset();
  if (easter_egg_) {
    easter_egg_ = false;
    easter_egg_until_.reset();
  }
  recent_taps_.clear();
}

void ReactionController::schedule_whisper() {
  if (level_ == InteractionLevel::full && !reduce_motion_ && shown_)
    whisper_from_ = now() + kWhisperAfterSeconds;
  else
    whisper_from_.reset();
}

ReactionController::Greeting ReactionController::greet() {
  const double t = now();
  schedule_whisper();  // restarts the quiet time and hides a showing whisper
  const auto& lines = tap_lines(displayed_mood());
  Greeting greeting;
  // The count runs on across moods, so a new mood need not start at its first line. The line is
  // read before the egg check below, so the fifth tap still speaks for the old mood.
  greeting.line = lines[static_cast<size_t>(tap_index_) % lines.size()];
  ++tap_index_;
  tap_line_ = greeting.line;
  tap_line_until_ = t + kTapLineSeconds;
  bounce_until_ = t + kTapBounceSeconds;
  greeting.play_flourish = !reduce_motion_;
  if (!autoplay_) greeting.play_sprite = play_sprite_once();

  // Taps 3 s old or more no longer count. Five taps at 0, 0.5, 1, 1.5 and 2 s start the egg at 2
  // s, and it ends at 4.5 s.
  std::erase_if(recent_taps_, [t](double tap) { return !(t - tap < kEasterEggWindowSeconds); });
  recent_taps_.push_back(t);
  if (static_cast<int>(recent_taps_.size()) >= kEasterEggTaps && !easter_egg_) {
    const Mood before = displayed_mood();
    easter_egg_ = true;
    easter_egg_until_ = t + kEasterEggSeconds;
    // A second egg needs five new taps.
    recent_taps_.clear();
    note_displayed_change(before);
  }
  return greeting;
}

std::string_view ReactionController::cheer(int pick) {
  tap_line_ = pick_from(kCheerLines, pick);
  tap_line_until_ = now() + kTapLineSeconds;
  return tap_line_;
}

bool ReactionController::play_sprite_once() {
  if (reduce_motion_) return false;
  ++sprite_play_id_;
  sprite_start_ = now();
  return true;
}

bool ReactionController::offer_event(std::optional<MascotEvent> event) {
  const bool changed = event != event_;
  // Stored even when hidden or under reduced motion, so an event offered then does not play later.
  // Repeating an event needs an empty value or another event in between.
  event_ = event;
  return shown_ && changed && event.has_value() && !reduce_motion_;
}

bool ReactionController::poll() {
  const double t = now();
  bool changed = false;
  if (easter_egg_ && !before(easter_egg_until_, t)) {
    const Mood was = displayed_mood();
    easter_egg_ = false;
    easter_egg_until_.reset();
    // Going back from celebrating counts as a mood change and can throw a second burst.
    note_displayed_change(was);
    changed = true;
  }
  if (tap_line_until_ && !before(tap_line_until_, t)) tap_line_until_.reset(), changed = true;
  if (bounce_until_ && !before(bounce_until_, t)) bounce_until_.reset(), changed = true;
  if (sprite_start_ && !(t - *sprite_start_ < kSpritePassSeconds)) sprite_start_.reset(), changed = true;
  if (whisper_from_ && t >= *whisper_from_ + kWhisperShownSeconds) whisper_from_.reset(), changed = true;
  return changed;
}

std::optional<double> ReactionController::next_change() const {
  if (!shown_) return std::nullopt;
  const double t = now();
  std::optional<double> next;
  auto consider = [&](std::optional<double> at) {
    if (at && (!next || *at < *next)) next = *at;
  };
  consider(easter_egg_until_);
  consider(tap_line_until_);
  consider(bounce_until_);
  if (sprite_start_) consider(*sprite_start_ + kSpritePassSeconds);
  // A whisper has two edges: scheduled at 0 s, it reports 30 until it starts, then 34. Once over,
  // it waits for the next tap or appearance.
  if (whisper_from_) consider(t < *whisper_from_ ? *whisper_from_ : *whisper_from_ + kWhisperShownSeconds);
  return next;
}

std::optional<std::string_view> ReactionController::tap_line() const {
  if (before(tap_line_until_, now())) return tap_line_;
  return std::nullopt;
}

bool ReactionController::tap_bounce() const { return before(bounce_until_, now()); }

bool ReactionController::whisper_visible() const {
  if (!whisper_from_ || level_ != InteractionLevel::full) return false;
  const double t = now();
  return t >= *whisper_from_ && t < *whisper_from_ + kWhisperShownSeconds;
}

std::optional<std::string_view> ReactionController::whisper_line(int pick) const {
  // The mood's own rule yields during the egg, when a sleeping or dead mascot uses the idle lines.
  if (!easter_egg_ && mood_ == Mood::sleeping) return "zzz...";
  if (!easter_egg_ && mood_ == Mood::dead) return std::nullopt;
  return pick_from(kIdleLines, pick);
}

std::optional<double> ReactionController::sprite_play_start() const {
  if (sprite_start_ && now() - *sprite_start_ < kSpritePassSeconds) return sprite_start_;
  return std::nullopt;
}

bool ReactionController::eyelids_may_close() const {
  return !reduce_motion_ && !autoplay_ && !sprite_play_start() && !one_shot_ && (easter_egg_ || traits(mood_).blinks);
}

std::pair<double, double> ReactionController::rubber_band(double dx, double dy) {
  // Small drags pass almost unchanged and large ones flatten out below 40: 10 gives about 9.8, 40
  // about 30.5. The sign is kept.
  return {kRubberBandLimit * std::tanh(dx / kRubberBandLimit), kRubberBandLimit * std::tanh(dy / kRubberBandLimit)};
}

}  // namespace travik::mascot
