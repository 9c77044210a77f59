/*
 * Plays an effect if the stored switch allows it, and translates effects to and from their names.
 * Both lookups search one table, and play() asks the store for the switch at each call.
 */
#include "sound_effect_service.h"

#include <array>
#include <utility>

namespace travik::features::review {
namespace {

struct Names {
  SoundEffect effect;
  const char* qml;
  const char* resource;
};

// One row per SoundEffect; an effect without a row gets an empty resource name and cannot be found
// by its QML name. Resource names are spelled out because "welcomeChime" does not follow the
// "sfx_" pattern.
constexpr std::array<Names, 8> kNames{{
    {SoundEffect::CardFlip, "cardFlip", "sfx_cardFlip"},
    {SoundEffect::Correct, "correct", "sfx_correct"},
    {SoundEffect::Incorrect, "incorrect", "sfx_incorrect"},
    {SoundEffect::StreakMilestone, "streakMilestone", "sfx_streakMilestone"},
    {SoundEffect::SessionComplete, "sessionComplete", "sfx_sessionComplete"},
    {SoundEffect::AchievementUnlock, "achievementUnlock", "sfx_achievementUnlock"},
    {SoundEffect::WelcomeChime, "welcomeChime", "travik_notif_welcome"},
    {SoundEffect::PurchaseConfirm, "purchaseConfirm", "sfx_purchaseConfirm"},
}};

}  // namespace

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
  const auto stored = settings_.read(QString::fromLatin1(kEnabledKey));
  // Only "false" switches off, ignoring case and outer spaces: " False " is off, "0" is on. An
  // absent value counts as on before it could be dereferenced.
  return !stored || stored->trimmed().toLower() != "false";
}

void SoundEffectService::play(SoundEffect effect) {
  if (is_enabled()) player_.play_from_start(effect);
}

}  // namespace travik::features::review
