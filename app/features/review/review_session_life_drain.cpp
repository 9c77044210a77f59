/*
 * Runs the life-drain game: a timer ticks health down, ratings heal or hurt it, and either path
 * can lead to game_over(). The rules sit in run_; this code adds the timer, sounds, signals,
 * records and gem award around them. game_over() stops the drain and fills the score, and
 * restartLifeDrain() clears both the score and the start time for the next run. is_game_over_
 * guards the timer, so a late tick or start drains nothing once a run has ended.
 */
#include "review_session_life_drain.h"

#include <QPointer>

#include "review/logic/life_drain_records.h"
#include "review_session_support.h"

namespace travik::features {

using review::q;
namespace rv = travik::features::review;

namespace {

constexpr int kDrainTickMs = 100;

}  // namespace

ReviewSessionLifeDrain::ReviewSessionLifeDrain(ReviewSessionFrame& frame, QObject* parent)
    : QObject(parent), frame_(frame) {
  drain_timer_.setInterval(kDrainTickMs);
  drain_timer_.setTimerType(Qt::PreciseTimer);
  connect(&drain_timer_, &QTimer::timeout, this, &ReviewSessionLifeDrain::drain_tick);
}

double ReviewSessionLifeDrain::drain_per_second() const {
  return travik::review::drain_per_second(run_.cards_survived());
}

void ReviewSessionLifeDrain::begin_run() {
  // Set afresh here, while start_drain() only fills in a missing start time, so stopping and
  // starting the drain within a run does not reset its total time.
  run_started_at_ = frame_.now();
  start_drain();
}

void ReviewSessionLifeDrain::start_drain() {
  if (!frame_.life_drain_mode() || is_game_over_) return;
  if (!run_started_at_.isValid()) run_started_at_ = frame_.now();
  drain_timer_.start();
}

void ReviewSessionLifeDrain::stop_drain() { drain_timer_.stop(); }

void ReviewSessionLifeDrain::drain_tick() {
  if (is_game_over_) return stop_drain();
  const bool over = run_.tick();
  emit healthChanged();
  auto* sounds = frame_.sounds();
  if (run_.hp() > 0 && travik::review::needs_heartbeat(run_.hp()) && sounds) sounds->start_heartbeat();
  if (over) game_over();
}

bool ReviewSessionLifeDrain::apply_rating(travik::review::Rating rating) {
  const auto effect = run_.apply(rating);
  // A combo of 5 is the first to sound; 6 and 7 stay silent because the flag is set, until a miss
  // clears it.
  if (effect.combo_step && run_.combo() > 4 && !fever_sound_played_) {
    // Each fever streak is celebrated once, just after its flash.
    fever_sound_played_ = true;
    // With `this` as context the delayed sound is dropped if this object is destroyed first.
    QTimer::singleShot(rv::kMilestoneSoundDelayMs, this, [this] { frame_.play(rv::ReviewSound::StreakMilestone); });
  }
  if (effect.miss) {
    ++miss_pulse_;
    fever_sound_played_ = false;  // the next fever streak is a new one
  }
  emit runMomentumChanged(run_.combo(), effect.combo_step);
  emit healthChanged();
  if (effect.game_over) {
    game_over();
    return true;
  }
  if (auto* sounds = frame_.sounds()) {
    // Exactly 20 already stops the heartbeat: healing from 15 to 25 silences it, a hit from 25 to
    // 15 starts it.
    if (run_.hp() < 20) {
      sounds->start_heartbeat();
    } else {
      sounds->stop_heartbeat();
    }
  }
  // QTimer::start() on a running timer begins its interval anew, so the next tick comes a full 100
  // ms after the rating.
  start_drain();
  return false;
}

void ReviewSessionLifeDrain::game_over() {
  stop_drain();
  if (auto* sounds = frame_.sounds()) sounds->stop_heartbeat();
  is_game_over_ = true;
  const auto result = run_.finish();
  // Clock time since the run began, pauses of the drain included: 12500 ms gives 12.5.
  const double total_time = run_started_at_.isValid() ? run_started_at_.msecsTo(frame_.now()) / 1000.0 : 0.0;
  const auto accuracy = static_cast<std::int64_t>(result.accuracy_pct);
  travik::review::LifeDrainRecords records(*frame_.settings(), frame_.clock());
  // Recorded before overall_best() is read, so that personalBest can already count this run.
  const auto recorded =
      records.record_run(frame_.deck_id(), result.score, result.cards_survived, accuracy, result.max_combo);
  const int gems = result.gems;
  life_drain_score_ = {{"cardsSurvived", result.cards_survived},
                       {"totalTime", total_time},
                       {"accuracyPct", result.accuracy_pct},
                       {"score", qint64(result.score)},
                       {"maxCombo", result.max_combo},
                       {"gemsAwarded", gems},
                       {"isNewBest", recorded.is_new_deck_best(result.score)}};
  if (const auto best = records.overall_best()) life_drain_score_.insert("personalBest", qint64(best->best_score));
  emit healthChanged();
  emit runMomentumChanged(run_.combo(), false);
  emit gameOverChanged();
  frame_.play(recorded.is_new_deck_best(result.score) ? rv::ReviewSound::AchievementUnlock
                                                      : rv::ReviewSound::SessionComplete);
  // Every new deck best is sent; the backend keeps the higher of the row it
  // holds and the one sent, so a lower best of another deck changes nothing.
  if (auto* backend = frame_.backend(); backend && recorded.is_new_deck_best(result.score)) {
    backend->submit_best({result.score, result.cards_survived, accuracy, result.max_combo});
  }
  if (frame_.core()) {
    // The work captures no `this`, so the award does not depend on this object living on. A failed
    // award is only logged and still returns true, so the session shows no error for it.
    frame_.run<bool>(
        [core = frame_.core(), user = frame_.user_id(), gems, log = frame_.logger()]() -> app::Outcome<bool> {
          const auto paid = core->award_review_gems(user, gems, false);
          if (!paid) {
            rv::log_failure(log, QStringLiteral("ReviewSessionLifeDrain::game_over"),
                            QStringLiteral("Life-drain gems not awarded: %1").arg(q(paid.error())));
          }
          return true;
        },
        [](bool&) {});
  }
  // Comes last, so that listeners find the score set and any award already handed over as work.
  emit runEnded();
}

void ReviewSessionLifeDrain::restartLifeDrain() {
  if (!frame_.life_drain_mode() || !is_game_over_) return;
  run_.restart();
  fever_sound_played_ = false;
  leaderboard_requested_ = false;
  // An answer still on its way carries the old number and is dropped: the first request is 1, a
  // restart makes it 2, the next request is 3.
  ++leaderboard_request_;
  if (!friend_leaderboard_.isEmpty()) {
    friend_leaderboard_.clear();
    emit leaderboardChanged();
  }
  is_game_over_ = false;
  life_drain_score_.clear();
  run_started_at_ = {};  // the run's clock starts with its drain
  emit healthChanged();
  emit runMomentumChanged(run_.combo(), false);
  emit gameOverChanged();
  emit runRestarted();
}

void ReviewSessionLifeDrain::loadFriendLeaderboard() {
  auto* backend = frame_.backend();
  if (!is_game_over_ || leaderboard_requested_ || !backend) return;
  leaderboard_requested_ = true;
  const int request = ++leaderboard_request_;
  QPointer<ReviewSessionLifeDrain> self(this);
  backend->fetch_friend_leaderboard([self, request](std::vector<travik::review::LifeDrainLeaderboardRow> rows) {
    // Dropped when the model is gone or a new run began meanwhile.
    if (!self || self->leaderboard_request_ != request || !self->is_game_over_) return;
    QVariantList list;
    for (const auto& row : rows) {
      list.append(QVariantMap{{"userId", row.user_id}, {"handle", row.handle}, {"bestScore", qint64(row.best_score)}});
    }
    self->friend_leaderboard_ = std::move(list);
    emit self->leaderboardChanged();
  });
}

}  // namespace travik::features
