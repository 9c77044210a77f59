// Whether the "Back up your cards" prompt rests: 7 days after the learner
// chose to go on without an account during the first run, then 14 days
// after the first dismissal and 60 days after each later one. Times are
// seconds since 1970; 0 means "never".
#pragma once

#include <QtGlobal>

namespace travik::app {

inline constexpr qint64 kOnboardingDeclineSnoozeSeconds = 604'800;
inline constexpr qint64 kFirstDismissalSnoozeSeconds = 1'209'600;
inline constexpr qint64 kLaterDismissalSnoozeSeconds = 5'184'000;

struct BackupPromptHistory {
  double declined_during_onboarding_at = 0;
  double dismissed_at = 0;
  qint64 dismiss_count = 0;
};

struct BackupPromptSnooze {
  qint64 length = 0;  // seconds
  bool snoozed = false;
};

BackupPromptSnooze backup_prompt_snooze(const BackupPromptHistory& history, double now);

}  // namespace travik::app
