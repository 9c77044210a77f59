// The sounds and the speech a review session makes, behind small interfaces
// so that the session's tests need neither an audio device nor a voice. The
// application plays them through Qt Multimedia and Qt TextToSpeech; without
// those the silent versions stand in.
#pragma once

#include <QString>

#include "app/system/sound/card_speaker.h"
#include "app/system/sound/sound_effect_service.h"

namespace travik::features::review {

using SoundEffect = system::SoundEffect;
using ReviewSound = system::SoundEffect;
using CardSpeaker = system::CardSpeaker;
using SilentCardSpeaker = system::SilentCardSpeaker;

class ReviewSounds {
 public:
  virtual ~ReviewSounds() = default;
  // Plays one short effect (only when the user has sound effects on).
  virtual void play(ReviewSound sound) = 0;
  // The looping low-health heartbeat; starting it twice plays it once.
  virtual void start_heartbeat() = 0;
  virtual void stop_heartbeat() = 0;
};

class SilentReviewSounds final : public ReviewSounds {
 public:
  void play(ReviewSound) override {}
  void start_heartbeat() override {}
  void stop_heartbeat() override {}
};

}  // namespace travik::features::review
