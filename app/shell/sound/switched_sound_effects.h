// Sound effects behind the learner's switch: the switch is read from the
// settings file at each play, so a change on the settings screen applies at
// once. The player opens the audio device only on the first sound.
#pragma once

#include <QSettings>
#include <QString>

#include "app/system/sound/qt_effect_player.h"
#include "app/system/sound/sound_effect_service.h"

namespace travik::app {

class SwitchedSoundEffects {
 public:
  // Plays the WAV files in `folder` ("qrc:/..." or a path), behind the switch
  // stored in `settings_file`; a missing file is a line for `log`.
  SwitchedSoundEffects(const QString& settings_file, const QString& folder,
                       std::function<void(const QString&)> log = {});
  SwitchedSoundEffects(const SwitchedSoundEffects&) = delete;
  SwitchedSoundEffects& operator=(const SwitchedSoundEffects&) = delete;

  // The effect QML names; an unknown name, or the switch off, plays nothing.
  void play_named(const QString& name) { service_.play_named(name); }
  system::SoundEffectService& service() { return service_; }

 private:
  QSettings settings_;
  system::QtEffectPlayer player_;
  system::SoundEffectService service_;
};

}  // namespace travik::app
