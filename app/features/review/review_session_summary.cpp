#include "review_session_summary.h"

#include "app/shell/app_state.h"
#include "review/logic/review_texts.h"
#include "review_session_support.h"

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

struct ReviewSessionSummary::CloseResult {
  bool database_open = false;
  bool bonus_wanted = false;
  std::optional<std::int64_t> bonus;
  std::optional<ReviewDayMarker> marker;  // the closing day's total, for friends
};

ReviewSessionSummary::ReviewSessionSummary(ReviewSessionFrame& frame, Readings readings, QObject* parent)
    : QObject(parent), frame_(frame), readings_(std::move(readings)) {}

double ReviewSessionSummary::progress() const {
  const int total = readings_.card_count();
  return total == 0 ? 0.0 : static_cast<double>(reviewed_count_) / static_cast<double>(total);
}

bool ReviewSessionSummary::is_perfect() const {
  return travik::review::is_perfect_session(miss_count_, reviewed_count_);
}

int ReviewSessionSummary::best_run() const { return readings_.best_run(); }

void ReviewSessionSummary::count_rating(bool miss, int gems) {
  ++reviewed_count_;
  add_earned_gems(gems);
  if (miss) ++miss_count_;
}

void ReviewSessionSummary::add_earned_gems(int gems) {
  gems_earned_ += gems;
  app::AppState* state = frame_.app_state();
  if (gems != 0 && state) state->set_gems(state->gems() + gems);
}

void ReviewSessionSummary::apply_day_credit(const facade::FfiStreakResult& credit,
                                            const std::optional<ReviewDayMarker>& marker) {
  add_earned_gems(credit.gems_earned);
  streak_result_ = streak_map(credit);
  if (app::AppState* state = frame_.app_state()) state->set_streak(credit.streak);
  if (marker) send_day_marker(*marker);
}

// ---- completion ----

void ReviewSessionSummary::complete_session() {
  if (close_started_ || !frame_.core()) {
    emit sessionClosed();
    return;
  }
  close_started_ = true;
  const bool bonus_wanted = bonus_gate_.should_pay(reviewed_count_);
  if (reviewed_count_ == 0) {
    // Nothing was studied: no bonus and no marker.
    is_double_gems_ = frame_.is_double_gems_active();
    emit countsChanged();
    frame_.set_submitting(false);
    emit sessionClosed();
    return;
  }
  if (bonus_wanted) bonus_gate_.mark_paid();
  frame_.run<CloseResult>(
      close_writes(bonus_wanted), [this](CloseResult& result) { apply_close(result); }, {}, frame_.close_pool());
}

void ReviewSessionSummary::close_left_session(bool model_going) {
  if (close_started_ || !frame_.core()) return;
  if (!model_going && frame_.is_submitting()) {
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
    frame_.start_unheard([writes = std::move(writes)] { (void)writes(); }, frame_.close_pool());
    return;
  }
  frame_.run<CloseResult>(
      std::move(writes), [this](CloseResult& result) { apply_close(result); }, {}, frame_.close_pool());
}

std::function<app::Outcome<ReviewSessionSummary::CloseResult>()> ReviewSessionSummary::close_writes(
    bool bonus_wanted) const {
  return
      [core = frame_.core(), user = frame_.user_id(), today = rv::review_day(frame_.now()),
       is_double = frame_.is_double_gems_active(), bonus_wanted, log = frame_.logger()]() -> app::Outcome<CloseResult> {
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
                rv::log_failure(log, QStringLiteral("ReviewSessionSummary::close_writes"),
                                QStringLiteral("Session-close write attempt %1 failed: %2").arg(attempt).arg(q(error)));
              });
        }
        if (const auto total = core->studied_today(user)) {
          result.marker = ReviewDayMarker{user, today, *total};
        } else {
          // Friends do not hear of the day this time; the log says why.
          rv::log_failure(log, QStringLiteral("ReviewSessionSummary::close_writes"),
                          QStringLiteral("The day's total not read: %1").arg(q(total.error())));
        }
        return result;
      };
}

void ReviewSessionSummary::send_day_marker(const ReviewDayMarker& marker) {
  // The day's total, not this session's count: a later session of the same
  // day must add to the friends' count, never replace it.
  if (auto* backend = frame_.backend(); backend && marker.day_total > 0) {
    backend->write_review_marker(QString::fromStdString(marker.user), QString::fromStdString(marker.day),
                                 marker.day_total);
  }
}

void ReviewSessionSummary::apply_close(CloseResult& result) {
  if (result.database_open) {
    if (result.bonus_wanted && !result.bonus) {
      frame_.show_error(QStringLiteral("Gem bonus could not be awarded. It will be credited next session."));
      travik::review::PendingSessionBonuses(*frame_.settings()).add_one();
    } else if (result.bonus) {
      add_earned_gems(static_cast<int>(*result.bonus));
    }
  }
  is_double_gems_ = frame_.is_double_gems_active();
  if (result.marker) send_day_marker(*result.marker);
  emit countsChanged();
  // The last rating of a normal session waits for these writes; a life-drain
  // run does not, and a new run may already be storing a rating.
  if (!frame_.life_drain_mode()) frame_.set_submitting(false);
  emit sessionClosed();
}

}  // namespace travik::features
