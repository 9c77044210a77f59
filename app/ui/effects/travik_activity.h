// Whether someone is using the application right now: true after any
// pointer, wheel, key or touch input, false once idleAfterMs have passed
// without any. Decorative loops (the rainbow line's drift, the streak
// flame's flicker) run only while it is true, so a window nobody touches
// costs next to nothing; they take up again at the next input.
#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace travik::ui {

class TravikActivity : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool userActive READ user_active NOTIFY userActiveChanged)
  Q_PROPERTY(int idleAfterMs READ idle_after_ms WRITE set_idle_after_ms NOTIFY idleAfterMsChanged)

 public:
  static constexpr int kDefaultIdleAfterMs = 20000;

  // Watches the application's input from construction on; starts active.
  explicit TravikActivity(QObject* parent = nullptr);
  ~TravikActivity() override;

  bool user_active() const { return active_; }
  int idle_after_ms() const { return idle_.interval(); }
  void set_idle_after_ms(int milliseconds);

  // Counts as input (for example when a screen opens on its own).
  Q_INVOKABLE void noteActivity();

 signals:
  void userActiveChanged();
  void idleAfterMsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_active(bool active);

  QTimer idle_;
  bool active_ = true;
};

}  // namespace travik::ui
