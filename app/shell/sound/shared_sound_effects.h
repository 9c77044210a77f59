// The application's one set of sound effects outside the review session:
// the celebrations, the shop and onboarding ask for them by name through
// MascotSounds, and they play here behind the user's switch.
#pragma once

#include <QString>

#include "app/shell/sound/switched_sound_effects.h"

namespace travik::app {

class SharedSoundEffects {
 public:
  // Plays the WAV files in `folder` ("qrc:/..." or a path), a missing one
  // being a line for `log`; connects MascotSounds to this object until it is
  // destroyed.
  SharedSoundEffects(const QString& settings_file, const QString& folder, std::function<void(const QString&)> log = {});
  ~SharedSoundEffects();
  SharedSoundEffects(const SharedSoundEffects&) = delete;
  SharedSoundEffects& operator=(const SharedSoundEffects&) = delete;

  system::SoundEffectService& service() { return effects_.service(); }

 private:
  SwitchedSoundEffects effects_;
};

}  // namespace travik::app
