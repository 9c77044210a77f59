// One mascot's idle life for QML (MascotIdleLife): breathing, ear sway, ear
// twitches every 4-10 s and weight shifts every 4-6 s, read from the
// window's shared decorative clock (DecorClock, 12 ticks a second) while
// `running`, so a tick costs a few sums in C++ and no script. Stopped, every
// value is at rest (0) and no timer runs.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/mascot/logic/mood.h"
#include "app/ui/effects/decor_clock.h"

namespace travik::mascot {

class MascotIdleLife : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool running READ running WRITE set_running NOTIFY runningChanged)
  Q_PROPERTY(QString mood READ mood WRITE set_mood NOTIFY moodChanged)
  // 0 at rest … 1 at a full breath.
  Q_PROPERTY(double breathe READ breathe NOTIFY lifeChanged)
  // Degrees.
  Q_PROPERTY(double earSway READ ear_sway NOTIFY lifeChanged)
  Q_PROPERTY(double earTwitch READ ear_twitch NOTIFY lifeChanged)
  // Points down.
  Q_PROPERTY(double weightShift READ weight_shift NOTIFY lifeChanged)

 public:
  explicit MascotIdleLife(QObject* parent = nullptr);

  bool running() const { return clock_.running(); }
  void set_running(bool on);
  QString mood() const { return mood_text_; }
  void set_mood(const QString& mood);
  double breathe() const { return breathe_; }
  double ear_sway() const { return ear_sway_; }
  double ear_twitch() const { return ear_twitch_; }
  double weight_shift() const { return weight_shift_; }
  // Milliseconds until the next tick; -1 when stopped (tests).
  Q_INVOKABLE int pendingTickMs() const { return clock_.pendingTickMs(); }

 signals:
  void runningChanged();
  void moodChanged();
  void lifeChanged();

 private:
  void update();

  travik::ui::DecorClock clock_;
  QString mood_text_;
  Mood mood_ = Mood::happy;
  // Clock readings (seconds) where the idle life, the last twitch and the
  // last shift began, and where the next twitch and shift are due.
  double since_ = 0;
  double twitch_start_ = -1e9, shift_start_ = -1e9;
  double next_twitch_ = 0, next_shift_ = 0;
  double breathe_ = 0, ear_sway_ = 0, ear_twitch_ = 0, weight_shift_ = 0;
};

}  // namespace travik::mascot
