// The close of a review session: the session bonus and the friends' marker
// with the day's total. The day's streak is not here: the core counts it
// with the day's first stored answer, so a session killed, left or run past
// midnight loses no day. A session left before its last card (End session,
// the screen or the window closing, the application quitting) still sends
// the marker, without the bonus.
#include "review/logic/session_bonus.h"
#include "review_session_support.h"
#include "review_session_view_model.h"

namespace travik::features {

using review::q;
namespace rv = travik::features::review;

namespace {

QVariantMap streak_map(const facade::FfiStreakResult& s) {
  return {{"streak", s.streak},
          {"longestStreak", s.longest_streak},
          {"gemsEarned", s.gems_earned},
          {"streakUpdated", s.streak_updated},
          {"streakFreezeUsed", s.streak_freeze_used},
          {"milestoneReached", s.milestone_reached}};
}

}  // namespace

struct ReviewSessionViewModel::CloseResult {
  bool database_open = false;
  bool bonus_wanted = false;
  std::optional<std::int64_t> bonus;
  std::optional<DayMarker> marker;  // the closing day's total, for friends
};

// ---- completion ----

void ReviewSessionViewModel::complete_session() {
  if (music_) music_->end_review_session();
  if (close_started_ || !core_) {
    emit sessionClosed();
    return;
  }
  close_started_ = true;
  const bool bonus_wanted = bonus_gate_.should_pay(reviewed_count_);
  if (reviewed_count_ == 0) {
    // Nothing was studied: no bonus and no marker.
    is_double_gems_ = is_double_gems_active_;
    emit countsChanged();
    set_submitting(false);
    emit sessionClosed();
    return;
  }
  if (bonus_wanted) bonus_gate_.mark_paid();
  run_action<CloseResult>(
      close_writes(bonus_wanted), [this](CloseResult& result) { apply_close(result); }, {}, close_pool());
}

void ReviewSessionViewModel::close_left_session(bool model_going) {
  if (close_started_ || !core_) return;
  if (!model_going && is_submitting_) {
    // The last rating is still being stored: the close, and the day's total
    // that friends hear of, follow it.
    close_after_rating_ = true;
    return;
  }
  if (reviewed_count_ == 0) return;
  close_started_ = true;
  // The bonus is a finished session's.
  auto writes = close_writes(false);
  if (model_going) {
    // Nobody hears the outcome any more; the writes still land.
    start_on_worker([writes = std::move(writes)] { (void)writes(); }, close_pool());
    return;
  }
  run_action<CloseResult>(
      std::move(writes), [this](CloseResult& result) { apply_close(result); }, {}, close_pool());
}

// The application's ordered worker outlives every screen, and the
// application waits for it when it ends, so a session closed by quitting
// still pays what it owes.
QThreadPool* ReviewSessionViewModel::close_pool() const { return services_ ? services_->ordered_worker() : nullptr; }

std::function<app::Outcome<ReviewSessionViewModel::CloseResult>()> ReviewSessionViewModel::close_writes(
    bool bonus_wanted) const {
  return [core = core_, user = user_id(), today = rv::review_day(now()), is_double = is_double_gems_active_,
          bonus_wanted, log = logger()]() -> app::Outcome<CloseResult> {
    CloseResult result;
    result.database_open = core->is_open();
    result.bonus_wanted = bonus_wanted;
    if (!result.database_open) return result;
    if (bonus_wanted) {
      result.bonus = travik::review::award_with_retries(
          [&]() -> std::expected<std::int64_t, std::string> {
            const auto bonus = core->award_session_bonus(user, is_double);
            if (!bonus) return std::unexpected(bonus.error());
            return *bonus;
          },
          [log](int attempt, const std::string& error) {
            rv::log_failure(log, QStringLiteral("ReviewSessionViewModel::close_writes"),
                            QStringLiteral("Session-close write attempt %1 failed: %2").arg(attempt).arg(q(error)));
          });
    }
    if (const auto total = core->studied_today(user)) result.marker = DayMarker{user, today, *total};
    return result;
  };
}

void ReviewSessionViewModel::send_day_marker(const DayMarker& marker) {
  // The day's total, not this session's count: a later session of the same
  // day must add to the friends' count, never replace it.
  if (backend_ && marker.day_total > 0) {
    backend_->write_review_marker(QString::fromStdString(marker.user), QString::fromStdString(marker.day),
                                  marker.day_total);
  }
}

void ReviewSessionViewModel::apply_day_credit(const facade::FfiStreakResult& credit,
                                              const std::optional<DayMarker>& marker) {
  add_earned_gems(credit.gems_earned);
  streak_result_ = streak_map(credit);
  app::AppState* state = app_state_ ? app_state_ : (services_ ? services_->app_state() : nullptr);
  if (state) state->set_streak(credit.streak);
  if (marker) send_day_marker(*marker);
}

void ReviewSessionViewModel::apply_close(CloseResult& result) {
  if (result.database_open) {
    if (result.bonus_wanted && !result.bonus) {
      set_error(QStringLiteral("Gem bonus could not be awarded. It will be credited next session."));
      travik::review::PendingSessionBonuses(*settings_).add_one();
    } else if (result.bonus) {
      add_earned_gems(static_cast<int>(*result.bonus));
    }
  }
  is_double_gems_ = is_double_gems_active_;
  if (result.marker) send_day_marker(*result.marker);
  emit countsChanged();
  // The last rating of a normal session waits for these writes; a life-drain
  // run does not, and a new run may already be storing a rating.
  if (!life_drain_mode_) set_submitting(false);
  emit sessionClosed();
}
}  // namespace travik::features
