// The scheduler's settings of the preferences last answered with, so that a
// study session reads the weights and step lists once and not on every
// answer or preview. The settings are kept with the preference values they
// were read from and read again as soon as the stored values differ, so a
// change (the settings screen, a weight fit, a pulled copy) counts at the
// next answer. Safe to call from any thread; the lock is held only to look
// up or replace the kept entry, never while reading.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "core/srs/scheduler_settings.h"
#include "core/store/types/error.h"
#include "core/store/types/user_preferences.h"

namespace travik::facade {

class SchedulerSettingsCache {
 public:
  // The settings of `preferences`: the kept ones when the values the
  // scheduler reads are the same as last time, else read now (and kept when
  // the read succeeds). Fails as SchedulerSettings::read does.
  Result<std::shared_ptr<const srs::SchedulerSettings>> settings_for(const UserPreferences& preferences);

 private:
  // The preference values SchedulerSettings::read looks at.
  struct Source {
    std::string fsrs_parameters;
    std::string learning_steps;
    std::string relearning_steps;
    double desired_retention = 0.0;
    int32_t min_interval = 0;
    int32_t max_interval = 0;
    int32_t leech_threshold = 0;

    static Source of(const UserPreferences& preferences);
    bool matches(const UserPreferences& preferences) const;
  };

  std::mutex mutex_;
  Source source_;
  std::shared_ptr<const srs::SchedulerSettings> settings_;
};

}  // namespace travik::facade
