// The application's short sound effects, behind the user's switch
// "travik.audio.sfx.enabled" (on unless the user turned it off). The
// device is an EffectPlayer, so tests need no audio output. Review, the
// celebrations, the shop and onboarding all play through one service.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <span>

namespace travik::system {

enum class SoundEffect {
  CardFlip,
  Correct,
  Incorrect,
  SessionComplete,
  StreakMilestone,
  PurchaseConfirm,
  AchievementUnlock,
  WelcomeChime,
};

// Every effect, in the order the players are loaded.
std::span<const SoundEffect> all_sound_effects();
// The effect's resource name: its sound file is "<name>.wav" among the art
// ("sfx_cardFlip", ..., "travik_notif_welcome").
QString sound_effect_resource(SoundEffect effect);
// The effect QML names: "cardFlip", "correct", "incorrect", "sessionComplete",
// "streakMilestone", "purchaseConfirm", "achievementUnlock", "welcomeChime";
// none for another text.
std::optional<SoundEffect> sound_effect_named(const QString& name);

// Plays the sound files; an effect whose file cannot be loaded stays silent.
class EffectPlayer {
 public:
  virtual ~EffectPlayer() = default;
  // Plays `effect` from its start (again from the start if it still sounds).
  virtual void play_from_start(SoundEffect effect) = 0;
};

// Reads one stored setting as its raw bytes; none when nothing is stored.
using SettingReader = std::function<std::optional<QByteArray>(const QString& key)>;

class SoundEffectService {
 public:
  // `player` is borrowed and must outlive the service.
  SoundEffectService(SettingReader settings, EffectPlayer& player) : settings_(std::move(settings)), player_(player) {}

  // Read at every call, so the switch applies at once. Absent, or anything
  // but "true"/"false": on.
  bool is_enabled() const;
  // Plays `effect` when sound effects are on; never fails.
  void play(SoundEffect effect);
  // The effect QML names; an unknown name plays nothing.
  void play_named(const QString& name);

  static constexpr const char* kEnabledKey = "travik.audio.sfx.enabled";

 private:
  SettingReader settings_;
  EffectPlayer& player_;
};

}  // namespace travik::system
