/*
 * Settles what earlier sessions still owe: unpaid session bonuses and reviews that were not
 * stored. The steps go in order: take_owed() reads the debts from the settings, settle() tries
 * them against the core, and record() writes back what came of it. settle() is given no settings,
 * so its results travel in Settled until record() runs.
 */
#include "review_session_recovery.h"

#include "review/logic/session_bonus.h"
#include "review_session_support.h"

namespace travik::features::review {

using travik::review::PendingReplay;

SessionRecovery::Owed SessionRecovery::take_owed(travik::review::BlobStore& settings, bool database_open) const {
  if (!database_open) return {};
  Owed owed;
  // Bonuses are only counted and stay owed until record() marks them paid, while replays are taken
  // from the queue here and the failed ones go back through record().
  owed.bonuses = travik::review::PendingSessionBonuses(settings).count();
  auto queued = travik::review::PendingReplays(settings).take_all();
  if (queued) {
    owed.replays = std::move(*queued);
  } else {
    // A queue that cannot be taken does not hold back the bonuses, which are still returned.
    log_failure(log_, QStringLiteral("SessionRecovery::take_owed"), queued.error());
  }
  return owed;
}

SessionRecovery::Settled SessionRecovery::settle(ReviewCore& core, const Owed& owed, const std::string& user_id,
                                                 bool is_double) const {
  Settled settled;
  recover_pending_gems(core, owed.bonuses, user_id, is_double, settled);
  replay_pending_reviews(core, owed.replays, settled);
  return settled;
}

void SessionRecovery::recover_pending_gems(ReviewCore& core, int owed, const std::string& user_id, bool is_double,
                                           Settled& settled) const {
  for (int i = 0; i < owed; ++i) {
    const auto paid = core.award_session_bonus(user_id, is_double);
    if (!paid) {
      log_failure(log_, QStringLiteral("SessionRecovery::recover_pending_gems"),
                  QStringLiteral("Pending gem recovery failed: %1").arg(q(paid.error())));
      // The first failure ends the loop: with 3 owed and the second failing, one is paid and two
      // stay owed.
      return;
    }
    ++settled.bonuses_paid;
    settled.bonus_gems += *paid;
  }
}

void SessionRecovery::replay_pending_reviews(ReviewCore& core, const std::vector<PendingReplay>& replays,
                                             Settled& settled) const {
  for (const auto& entry : replays) {
    // Each entry goes in under its own user and time, and one failure does not stop the rest.
    const auto stored = core.submit_review(entry.card_id.toStdString(), travik::review::replay_rating(entry.rating),
                                           entry.user_id.toStdString(), entry.now.toStdString(), entry.duration_ms);
    if (!stored) {
      log_failure(log_, QStringLiteral("SessionRecovery::replay_pending_reviews"),
                  QStringLiteral("Review replay failed (card=%1): %2").arg(entry.card_id, q(stored.error())));
      settled.failed_replays.push_back(entry);
    }
  }
}

void SessionRecovery::record(travik::review::BlobStore& settings, const Settled& settled) const {
  if (settled.bonuses_paid > 0) {
    // The callback awards nothing, as settle() already did; with 2 paid it answers true, true,
    // then false.
    int left = settled.bonuses_paid;
    travik::review::PendingSessionBonuses(settings).pay([&left] { return left-- > 0; });
    if (log_) {
      log_->info(QStringLiteral("Recovered pending gem award: %1 gems").arg(settled.bonus_gems),
                 QStringLiteral("SessionRecovery::record"));
    }
  }
  if (!settled.failed_replays.empty()) travik::review::PendingReplays(settings).put_back(settled.failed_replays);
}

}  // namespace travik::features::review
