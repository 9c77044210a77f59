// The sound effects through Qt Multimedia: one prepared QSoundEffect per
// effect, made on the first play, so later effects start without delay.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "app/system/sound/sound_effect_service.h"

class QSoundEffect;

namespace travik::system {

// Whether the machine has a sound output; without one (a server, a test
// run) the players are never made, rather than have each complain.
bool has_audio_output();

// A file name for QFile of a folder or file given as "qrc:/..." or a path.
QString local_path_of(const QString& url_or_path);

// Plays "<folder><resource name>.wav" for each effect.
class QtEffectPlayer final : public EffectPlayer {
 public:
  // `folder`: a "qrc:/" URL or a path ending in "/". `log` receives one
  // failure line per effect whose file is missing (none: not logged).
  explicit QtEffectPlayer(QString folder, std::function<void(const QString&)> log = {});
  ~QtEffectPlayer() override;
  void play_from_start(SoundEffect effect) override;

  // Looks for every effect's file once; the missing ones are logged and
  // stay silent. Called by the first play; again does nothing.
  void load();

 private:
  QString folder_;
  std::function<void(const QString&)> log_;
  bool loaded_ = false;
  QHash<int, QSoundEffect*> players_;
  std::unique_ptr<QObject> owner_;  // parent of the players
};

}  // namespace travik::system
