// Reads and writes the onboarding profile in the settings file. Every
// store over the same file sees the same profile.
#pragma once

#include <QString>
#include <optional>

#include "onboarding_profile.h"
#include "profile_mirror.h"

namespace travik::features::onboarding {

class OnboardingProfileStore {
 public:
  // `mirror` is borrowed and must outlive the store.
  OnboardingProfileStore(QString settings_file, ProfileMirror& mirror)
      : settings_file_(std::move(settings_file)), mirror_(mirror) {}

  // The stored profile; none when nothing is stored or it does not read.
  std::optional<OnboardingProfile> load() const;
  // Stores the profile clamped to kFreeTextLimit characters, replacing any
  // earlier one, and starts its copy to the backend.
  void save(const OnboardingProfile& profile) const;

 private:
  QString settings_file_;
  ProfileMirror& mirror_;
};

}  // namespace travik::features::onboarding
