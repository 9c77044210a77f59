// The application's short sound effects, behind the user's switch
// "travik.audio.sfx.enabled" (on unless the user turned it off). The
// device is an EffectPlayer, so tests need no audio output.
#pragma once

#include <QString>
#include <optional>

#include "review/logic/blob_store.h"

namespace travik::features::review {

enum class SoundEffect {
  CardFlip,
  Correct,
  Incorrect,
  StreakMilestone,
  SessionComplete,
  AchievementUnlock,
  WelcomeChime,
  PurchaseConfirm,
};

// The effect's resource name: its sound file is "<name>.wav" among the art
// ("sfx_cardFlip", ..., "travik_notif_welcome").
QString sound_effect_resource(SoundEffect effect);
// The effect QML names: "cardFlip", "correct", "incorrect", "streakMilestone",
// "sessionComplete", "achievementUnlock", "welcomeChime", "purchaseConfirm";
// none for another text.
std::optional<SoundEffect> sound_effect_named(const QString& name);

// Plays the sound files; an effect whose file cannot be loaded stays silent.
class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;
  // Plays `effect` from its start (again from the start if it still sounds).
  virtual void play_from_start(SoundEffect effect) = 0;
};

class SoundEffectService {
 public:
  // `settings` and `player` are borrowed and must outlive the service.
  SoundEffectService(const travik::review::BlobStore& settings, EffectPlayer& player)
      : settings_(settings), player_(player) {}

  // Read at every call, so the switch applies at once. Absent, or anything
  // but "true"/"false": on.
  bool is_enabled() const;
  // Plays `effect` when sound effects are on; never fails.
  void play(SoundEffect effect);

  static constexpr const char* kEnabledKey = "travik.audio.sfx.enabled";

 private:
  const travik::review::BlobStore& settings_;
  EffectPlayer& player_;
};

}  // namespace travik::features::review
