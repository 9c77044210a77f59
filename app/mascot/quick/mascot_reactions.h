// One mascot's reactions and idle rules for QML (MascotReactions): the
// reaction controller on the animation clock (animation_seconds), with one
// single-shot timer set to its next deadline. The timer runs only while `active` (the mascot is on
// screen and visible), so a hidden mascot runs none; it belongs to this
// object and dies with the view.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

#include "app/mascot/logic/reaction_controller.h"

namespace travik::mascot {

class MascotReactions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString mood READ mood WRITE set_mood NOTIFY stateChanged)
  Q_PROPERTY(bool fullLevel READ full_level WRITE set_full_level NOTIFY stateChanged)
  Q_PROPERTY(bool reduceMotion READ reduce_motion WRITE set_reduce_motion NOTIFY stateChanged)
  Q_PROPERTY(bool autoplay READ autoplay WRITE set_autoplay NOTIFY stateChanged)
  Q_PROPERTY(bool showMoodOverlay READ show_mood_overlay WRITE set_show_mood_overlay NOTIFY stateChanged)
  Q_PROPERTY(bool oneShotRunning READ one_shot_running WRITE set_one_shot_running NOTIFY stateChanged)
  Q_PROPERTY(bool active READ active WRITE set_active NOTIFY stateChanged)
  Q_PROPERTY(QString displayedMood READ displayed_mood NOTIFY stateChanged)
  Q_PROPERTY(bool easterEgg READ easter_egg NOTIFY stateChanged)
  // Empty when no tap line shows.
  Q_PROPERTY(QString tapLine READ tap_line NOTIFY stateChanged)
  Q_PROPERTY(bool tapBounce READ tap_bounce NOTIFY stateChanged)
  Q_PROPERTY(bool whisperVisible READ whisper_visible NOTIFY stateChanged)
  // NaN when no timed sprite pass runs.
  Q_PROPERTY(double spritePlayStart READ sprite_play_start NOTIFY stateChanged)
  Q_PROPERTY(bool eyelidsMayClose READ eyelids_may_close NOTIFY stateChanged)
  Q_PROPERTY(int burstTrigger READ burst_trigger NOTIFY stateChanged)
  // True while a timer is pending (for tests: a hidden mascot has none).
  Q_PROPERTY(bool timerPending READ timer_pending NOTIFY stateChanged)

 public:
  using Clock = std::function<double()>;
  explicit MascotReactions(QObject* parent = nullptr);
  // Tests drive the clock themselves.
  MascotReactions(Clock clock, QObject* parent);

  QString mood() const;
  void set_mood(const QString& mood);
  bool full_level() const { return full_; }
  void set_full_level(bool on);
  bool reduce_motion() const { return reduce_motion_; }
  void set_reduce_motion(bool on);
  bool autoplay() const { return autoplay_; }
  void set_autoplay(bool on);
  bool show_mood_overlay() const { return show_overlay_; }
  void set_show_mood_overlay(bool on);
  bool one_shot_running() const { return one_shot_; }
  void set_one_shot_running(bool on);
  bool active() const { return controller_.shown(); }
  void set_active(bool on);

  QString displayed_mood() const;
  bool easter_egg() const { return controller_.easter_egg(); }
  QString tap_line() const;
  bool tap_bounce() const { return controller_.tap_bounce(); }
  bool whisper_visible() const { return controller_.whisper_visible(); }
  double sprite_play_start() const;
  bool eyelids_may_close() const { return controller_.eyelids_may_close(); }
  int burst_trigger() const { return controller_.burst_trigger(); }
  bool timer_pending() const { return timer_.isActive(); }

  // A tap: {line, flourish (bool), sprite (bool)}.
  Q_INVOKABLE QVariantMap greet();
  Q_INVOKABLE QString cheer();
  Q_INVOKABLE void playSpriteOnce();
  // "wince", "smug", "bounce" or "" (absent); true when the reaction plays.
  Q_INVOKABLE bool offerEvent(const QString& event);
  // The whisper's text now (a random idle line), or "" for none.
  Q_INVOKABLE QString whisperLine() const;
  // The drag's rubber band {x, y}.
  Q_INVOKABLE QVariantMap rubberBand(double dx, double dy) const;

 signals:
  void stateChanged();

 private:
  void changed();
  void arm();
  void on_timer();

  Clock clock_;
  ReactionController controller_;
  QTimer timer_;
  bool full_ = false;
  bool reduce_motion_ = false;
  bool autoplay_ = false;
  bool show_overlay_ = false;
  bool one_shot_ = false;
};

}  // namespace travik::mascot
