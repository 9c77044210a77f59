// The sounds and the speech a review session makes, behind small interfaces
// so that the session's tests need neither an audio device nor a voice. The
// application plays them through Qt Multimedia and Qt TextToSpeech; without
// those the silent versions stand in.
#pragma once

#include <QString>

#include "sound_effect_service.h"

namespace travik::features::review {

using ReviewSound = SoundEffect;

class ReviewSounds {
 public:
  virtual ~ReviewSounds() = default;
  // Plays one short effect (only when the user has sound effects on).
  virtual void play(ReviewSound sound) = 0;
  // The looping low-health heartbeat; starting it twice plays it once.
  virtual void start_heartbeat() = 0;
  virtual void stop_heartbeat() = 0;
};

class CardSpeaker {
 public:
  virtual ~CardSpeaker() = default;
  // Stops what is being said and says `text`; blank text says nothing.
  virtual void speak(const QString& text) = 0;
  virtual void stop() = 0;
  virtual bool is_speaking() const = 0;
};

class SilentReviewSounds final : public ReviewSounds {
 public:
  void play(ReviewSound) override {}
  void start_heartbeat() override {}
  void stop_heartbeat() override {}
};

class SilentCardSpeaker final : public CardSpeaker {
 public:
  void speak(const QString&) override {}
  void stop() override {}
  bool is_speaking() const override { return false; }
};

}  // namespace travik::features::review
