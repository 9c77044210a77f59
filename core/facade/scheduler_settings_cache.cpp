/*
 * Keeps one parsed settings object beside a copy of the preference values it was parsed from, both
 * guarded by the same mutex. A lookup compares the given values with that copy and hands out the
 * shared object on a match. Otherwise it parses with the lock released, then replaces copy and
 * object under one hold, so a reader cannot pair old values with new settings.
 */
#include "core/facade/scheduler_settings_cache.h"

namespace travik::facade {

SchedulerSettingsCache::Source SchedulerSettingsCache::Source::of(const UserPreferences& preferences) {
  return Source{preferences.fsrs_parameters,   preferences.learning_steps, preferences.relearning_steps,
                preferences.desired_retention, preferences.min_interval,   preferences.max_interval,
                preferences.leech_threshold};
}

// A retention that is not a number never matches, so it is read each time,
// as it would be without the cache.
bool SchedulerSettingsCache::Source::matches(const UserPreferences& preferences) const {
  return desired_retention == preferences.desired_retention && min_interval == preferences.min_interval &&
         max_interval == preferences.max_interval && leech_threshold == preferences.leech_threshold &&
         fsrs_parameters == preferences.fsrs_parameters && learning_steps == preferences.learning_steps &&
         relearning_steps == preferences.relearning_steps;
}

Result<std::shared_ptr<const srs::SchedulerSettings>> SchedulerSettingsCache::settings_for(
    const UserPreferences& preferences) {
  {
    std::lock_guard lock(mutex_);
    if (settings_ && source_.matches(preferences)) return settings_;
  }
  auto read = srs::SchedulerSettings::read(preferences);
  if (!read) return fail(read.error());
  auto settings = std::make_shared<const srs::SchedulerSettings>(std::move(*read));
  // Two threads that miss together both parse; the later entry stays and each returns its own
  // result. A failed read has returned above and leaves the former entry in place.
  std::lock_guard lock(mutex_);
  source_ = Source::of(preferences);
  settings_ = settings;
  return settings;
}

}  // namespace travik::facade
