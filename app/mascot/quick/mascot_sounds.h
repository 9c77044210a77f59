// Where the mascot's popups ask for a sound effect ("achievementUnlock",
// "streakMilestone"): one narrow seam per engine (MascotSounds). The
// application connects its sound player with `set_player`; until one is
// connected, or for a name it does not know, nothing sounds.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace travik::mascot {

class MascotSounds : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  // The names asked for so far, newest last (for tests; at most 16 kept).
  Q_PROPERTY(QStringList requested READ requested NOTIFY requestedChanged)

 public:
  using Player = std::function<void(const QString& name)>;
  explicit MascotSounds(QObject* parent = nullptr) : QObject(parent) {}

  // The process-wide player every engine's MascotSounds plays through.
  static void set_player(Player player);

  Q_INVOKABLE void play(const QString& name);
  QStringList requested() const { return requested_; }

 signals:
  void requestedChanged();

 private:
  QStringList requested_;
};

}  // namespace travik::mascot
