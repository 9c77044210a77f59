// The application's one set of sound effects outside the review session:
// the celebrations, the shop and onboarding ask for them by name through
// MascotSounds, and they play here behind the user's switch, read from the
// settings file at each play so a change applies at once.
#pragma once

#include <QSettings>
#include <QString>

#include "app/system/sound/qt_effect_player.h"
#include "app/system/sound/sound_effect_service.h"

namespace travik::app {

class SharedSoundEffects {
 public:
  // Plays the WAV files in `folder` ("qrc:/..." or a path); connects
  // MascotSounds to this object until it is destroyed.
  SharedSoundEffects(const QString& settings_file, const QString& folder);
  ~SharedSoundEffects();
  SharedSoundEffects(const SharedSoundEffects&) = delete;
  SharedSoundEffects& operator=(const SharedSoundEffects&) = delete;

  system::SoundEffectService& service() { return service_; }

 private:
  QSettings settings_;
  system::QtEffectPlayer player_;
  system::SoundEffectService service_;
};

}  // namespace travik::app
