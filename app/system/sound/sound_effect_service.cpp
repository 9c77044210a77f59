/*
 * Decides whether a sound effect may sound and maps effects to their names. play_named() looks the
 * QML name up in kNames and hands the effect to play(), which asks is_enabled() each time before
 * it reaches the player.
 */
#include "app/system/sound/sound_effect_service.h"

#include <array>

namespace travik::system {
namespace {

struct Names {
  SoundEffect effect;
  const char* qml;
  const char* resource;
};

// The resource can't be derived from the QML name: "welcomeChime" maps to "travik_notif_welcome".
// Row order is also the load order.
constexpr std::array<Names, 8> kNames{{
    {SoundEffect::CardFlip, "cardFlip", "sfx_cardFlip"},
    {SoundEffect::Correct, "correct", "sfx_correct"},
    {SoundEffect::Incorrect, "incorrect", "sfx_incorrect"},
    {SoundEffect::SessionComplete, "sessionComplete", "sfx_sessionComplete"},
    {SoundEffect::StreakMilestone, "streakMilestone", "sfx_streakMilestone"},
    {SoundEffect::PurchaseConfirm, "purchaseConfirm", "sfx_purchaseConfirm"},
    {SoundEffect::AchievementUnlock, "achievementUnlock", "sfx_achievementUnlock"},
    {SoundEffect::WelcomeChime, "welcomeChime", "travik_notif_welcome"},
}};

// Has static storage, so the span all_sound_effects() returns stays valid while the program runs.
constexpr std::array<SoundEffect, 8> kAll = [] {
  std::array<SoundEffect, 8> all{};
  for (std::size_t i = 0; i < kNames.size(); ++i) all[i] = kNames[i].effect;
  return all;
}();

}  // namespace

std::span<const SoundEffect> all_sound_effects() { return kAll; }

QString sound_effect_resource(SoundEffect effect) {
  for (const auto& n : kNames) {
    if (n.effect == effect) return QString::fromLatin1(n.resource);
  }
  return {};
}

std::optional<SoundEffect> sound_effect_named(const QString& name) {
  for (const auto& n : kNames) {
    if (name == QLatin1String(n.qml)) return n.effect;
  }
  return std::nullopt;
}

bool SoundEffectService::is_enabled() const {
  const auto stored = settings_ ? settings_(QString::fromLatin1(kEnabledKey)) : std::nullopt;
  // Only "false" turns sounds off, whatever its case or outer spaces: " False " is off, while "0",
  // an empty value or no reader is on.
  return !stored || stored->trimmed().toLower() != "false";
}

void SoundEffectService::play(SoundEffect effect) {
  if (is_enabled()) player_.play_from_start(effect);
}

void SoundEffectService::play_named(const QString& name) {
  if (const auto effect = sound_effect_named(name)) play(*effect);
}

}  // namespace travik::system
