/*
 * Weighs the first-run refusal before the dismissals, so while that rest lasts the dismissal
 * history is not consulted.
 */
#include "app/shell/account/backup_prompt_snooze.h"

#include <algorithm>

namespace travik::app {

BackupPromptSnooze backup_prompt_snooze(const BackupPromptHistory& history, double now) {
  if (history.declined_during_onboarding_at > 0 &&
      now - history.declined_during_onboarding_at < kOnboardingDeclineSnoozeSeconds)
    return {kOnboardingDeclineSnoozeSeconds, true};
  if (history.dismissed_at <= 0) return {0, false};
  constexpr qint64 lengths[] = {0, kFirstDismissalSnoozeSeconds, kLaterDismissalSnoozeSeconds};
  // A count of 1 picks 14 days, 2 or 7 picks 60; 0 or less picks no rest.
  const qint64 length = lengths[std::clamp<qint64>(history.dismiss_count, 0, 2)];
  if (length == 0) return {0, false};
  return {length, length > now - history.dismissed_at};
}

}  // namespace travik::app
