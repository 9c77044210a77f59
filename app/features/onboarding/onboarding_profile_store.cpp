/*
 * Loads and saves the one profile under kProfileKey; a missing or differently typed value loads as
 * none, and one clamped copy feeds both file and backend.
 */
#include "onboarding_profile_store.h"

#include <QSettings>

#include "grapheme_text.h"

namespace travik::features::onboarding {

std::optional<OnboardingProfile> OnboardingProfileStore::load() const {
  const QSettings settings(settings_file_, QSettings::IniFormat);
  const QVariant value = settings.value(kProfileKey);
  if (value.typeId() != QMetaType::QByteArray && value.typeId() != QMetaType::QString) return std::nullopt;
  return decode_profile(value.toByteArray());
}

void OnboardingProfileStore::save(const OnboardingProfile& profile) const {
  const OnboardingProfile stored = clamped(profile, kFreeTextLimit);
  {
    // The block ends here so that QSettings' destructor writes the file before the copy starts.
    QSettings settings(settings_file_, QSettings::IniFormat);
    settings.setValue(kProfileKey, encode_profile(stored));
  }
  mirror_.copy(profile_mirror_row(stored));
}

}  // namespace travik::features::onboarding
