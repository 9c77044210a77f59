// The rules behind the mascot's reactions and idle life, on an injected
// clock: which tap line comes next, the five-tap easter egg, the idle
// whisper, the timed sprite pass, when the eyelids may close, when a mood
// change throws a burst and when an event reaction plays. The state is
// kept as deadlines; the view asks `next_change()` when to look again and
// calls `poll()` then, so a hidden mascot has nothing scheduled. Qt-free.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/mascot/logic/mood.h"

namespace travik::mascot {

enum class InteractionLevel : uint8_t { basic, full };

inline constexpr double kTapLineSeconds = 3.0;
inline constexpr double kTapBounceSeconds = 0.2;
inline constexpr double kEasterEggWindowSeconds = 3.0;
inline constexpr int kEasterEggTaps = 5;
inline constexpr double kEasterEggSeconds = 2.5;
inline constexpr double kWhisperAfterSeconds = 30.0;
inline constexpr double kWhisperShownSeconds = 4.0;
inline constexpr double kSpritePassSeconds = 2.0;
inline constexpr double kRubberBandLimit = 40.0;

class ReactionController {
 public:
  using Clock = std::function<double()>;  // seconds, any fixed origin

  explicit ReactionController(Clock clock);

  void set_mood(Mood mood);
  void set_level(InteractionLevel level) { level_ = level; }
  void set_reduce_motion(bool on) { reduce_motion_ = on; }
  void set_autoplay(bool on) { autoplay_ = on; }
  void set_show_mood_overlay(bool on) { show_overlay_ = on; }
  void set_one_shot_running(bool on) { one_shot_ = on; }

  // The view came on screen / left it. Leaving drops every deadline.
  void appear();
  void disappear();
  bool shown() const { return shown_; }

  struct Greeting {
    std::string_view line;
    bool play_flourish = false;  // a random click animation
    bool play_sprite = false;    // a timed sprite pass started
  };
  // A tap, the external tap trigger or "Say hi".
  Greeting greet();
  // "Cheer me on": `pick` (0…3) chooses the cheer line.
  std::string_view cheer(int pick);
  // A timed sprite pass from now; false (nothing started) under reduced motion.
  bool play_sprite_once();

  // A new value of the screen's event parameter; true when the reaction
  // plays (a change to an event after the view appeared, motion allowed).
  bool offer_event(std::optional<MascotEvent> event);

  // Moves past the deadlines that have come; true when anything shown changed.
  bool poll();
  // The next moment something shown changes, or none.
  std::optional<double> next_change() const;

  Mood mood() const { return mood_; }
  Mood displayed_mood() const { return easter_egg_ ? Mood::celebrating : mood_; }
  bool easter_egg() const { return easter_egg_; }
  std::optional<std::string_view> tap_line() const;
  bool tap_bounce() const;
  bool whisper_visible() const;
  // The whisper's text; `pick` (0…5) chooses among the idle lines; none for
  // a dead mascot.
  std::optional<std::string_view> whisper_line(int pick) const;
  std::optional<double> sprite_play_start() const;
  int sprite_play_id() const { return sprite_play_id_; }
  bool eyelids_may_close() const;
  int burst_trigger() const { return burst_trigger_; }

  // The drag's rubber band: 40 tanh(d / 40) on each axis.
  static std::pair<double, double> rubber_band(double dx, double dy);

 private:
  double now() const { return clock_(); }
  void schedule_whisper();
  void note_displayed_change(Mood before);

  Clock clock_;
  Mood mood_ = Mood::happy;
  InteractionLevel level_ = InteractionLevel::basic;
  bool reduce_motion_ = false;
  bool autoplay_ = false;
  bool show_overlay_ = false;
  bool one_shot_ = false;
  bool shown_ = false;

  int tap_index_ = 0;
  std::string_view tap_line_;
  std::optional<double> tap_line_until_;
  std::optional<double> bounce_until_;
  std::vector<double> recent_taps_;
  bool easter_egg_ = false;
  std::optional<double> easter_egg_until_;
  std::optional<double> whisper_from_;
  std::optional<double> sprite_start_;
  int sprite_play_id_ = 0;
  std::optional<MascotEvent> event_;
  int burst_trigger_ = 0;
};

}  // namespace travik::mascot
