// One mascot's reactions and idle rules for QML (MascotReactions): the
// reaction controller on the wall clock, with one single-shot timer set to
// its next deadline. The timer runs only while `active` (the mascot is on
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
  Q_PROPERTY(QString mood READ mood WRITE setMood NOTIFY stateChanged)
  Q_PROPERTY(bool fullLevel READ fullLevel WRITE setFullLevel NOTIFY stateChanged)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY stateChanged)
  Q_PROPERTY(bool autoplay READ autoplay WRITE setAutoplay NOTIFY stateChanged)
  Q_PROPERTY(bool showMoodOverlay READ showMoodOverlay WRITE setShowMoodOverlay NOTIFY stateChanged)
  Q_PROPERTY(bool oneShotRunning READ oneShotRunning WRITE setOneShotRunning NOTIFY stateChanged)
  Q_PROPERTY(bool active READ active WRITE setActive NOTIFY stateChanged)
  Q_PROPERTY(QString displayedMood READ displayedMood NOTIFY stateChanged)
  Q_PROPERTY(bool easterEgg READ easterEgg NOTIFY stateChanged)
  // Empty when no tap line shows.
  Q_PROPERTY(QString tapLine READ tapLine NOTIFY stateChanged)
  Q_PROPERTY(bool tapBounce READ tapBounce NOTIFY stateChanged)
  Q_PROPERTY(bool whisperVisible READ whisperVisible NOTIFY stateChanged)
  // NaN when no timed sprite pass runs.
  Q_PROPERTY(double spritePlayStart READ spritePlayStart NOTIFY stateChanged)
  Q_PROPERTY(bool eyelidsMayClose READ eyelidsMayClose NOTIFY stateChanged)
  Q_PROPERTY(int burstTrigger READ burstTrigger NOTIFY stateChanged)
  // True while a timer is pending (for tests: a hidden mascot has none).
  Q_PROPERTY(bool timerPending READ timerPending NOTIFY stateChanged)

 public:
  using Clock = std::function<double()>;
  explicit MascotReactions(QObject* parent = nullptr);
  // Tests drive the clock themselves.
  MascotReactions(Clock clock, QObject* parent);

  QString mood() const;
  void setMood(const QString& mood);
  bool fullLevel() const { return full_; }
  void setFullLevel(bool on);
  bool reduceMotion() const { return reduce_motion_; }
  void setReduceMotion(bool on);
  bool autoplay() const { return autoplay_; }
  void setAutoplay(bool on);
  bool showMoodOverlay() const { return show_overlay_; }
  void setShowMoodOverlay(bool on);
  bool oneShotRunning() const { return one_shot_; }
  void setOneShotRunning(bool on);
  bool active() const { return controller_.shown(); }
  void setActive(bool on);

  QString displayedMood() const;
  bool easterEgg() const { return controller_.easter_egg(); }
  QString tapLine() const;
  bool tapBounce() const { return controller_.tap_bounce(); }
  bool whisperVisible() const { return controller_.whisper_visible(); }
  double spritePlayStart() const;
  bool eyelidsMayClose() const { return controller_.eyelids_may_close(); }
  int burstTrigger() const { return controller_.burst_trigger(); }
  bool timerPending() const { return timer_.isActive(); }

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
