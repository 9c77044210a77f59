// The review session's life-drain run: the drain, game over and a new run.
#include "review/logic/life_drain_records.h"
#include "review_session_support.h"
#include "review_session_view_model.h"

namespace travik::features {

using review::q;

// ---- life drain ----

void ReviewSessionViewModel::start_drain() {
  if (!life_drain_mode_ || is_game_over_) return;
  if (!run_started_at_.isValid()) run_started_at_ = now();
  drain_timer_.start();
}

void ReviewSessionViewModel::stop_drain() { drain_timer_.stop(); }

void ReviewSessionViewModel::drain_tick() {
  if (is_game_over_) return stop_drain();
  const bool over = run_.tick();
  emit healthChanged();
  if (run_.hp() > 0 && travik::review::needs_heartbeat(run_.hp()) && sounds_) sounds_->start_heartbeat();
  if (over) game_over();
}

void ReviewSessionViewModel::game_over() {
  stop_drain();
  if (sounds_) sounds_->stop_heartbeat();
  is_game_over_ = true;
  const auto result = run_.finish();
  const double total_time = run_started_at_.isValid() ? run_started_at_.msecsTo(now()) / 1000.0 : 0.0;
  const auto accuracy = static_cast<std::int64_t>(result.accuracy_pct);
  travik::review::LifeDrainRecords records(*settings_, [this] {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(now().toMSecsSinceEpoch()));
  });
  const auto recorded = records.record_run(deck_id_, result.score, result.cards_survived, accuracy, result.max_combo);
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
  emit momentumChanged();
  emit gameOverChanged();
  play(recorded.is_new_deck_best(result.score) ? review::ReviewSound::AchievementUnlock
                                               : review::ReviewSound::SessionComplete);
  // Every new deck best is sent; the backend keeps the higher of the row it
  // holds and the one sent, so a lower best of another deck changes nothing.
  if (backend_ && recorded.is_new_deck_best(result.score)) {
    backend_->submit_best({result.score, result.cards_survived, accuracy, result.max_combo});
  }
  if (core_) {
    run_action<bool>(
        [core = core_, user = user_id(), gems, log = logger()]() -> app::Outcome<bool> {
          const auto paid = core->award_review_gems(user, gems, false);
          if (!paid) {
            review::log_failure(log, QStringLiteral("ReviewSessionViewModel::game_over"),
                                QStringLiteral("Life-drain gems not awarded: %1").arg(q(paid.error())));
          }
          return true;
        },
        [](bool&) {});
  }
  complete_session();
}

void ReviewSessionViewModel::restartLifeDrain() {
  if (!life_drain_mode_ || !is_game_over_) return;
  run_.restart();
  fever_sound_played_ = false;
  leaderboard_requested_ = false;
  ++leaderboard_request_;
  if (!friend_leaderboard_.isEmpty()) {
    friend_leaderboard_.clear();
    emit leaderboardChanged();
  }
  momentum_.reset();
  momentum_tag_text_.clear();
  is_game_over_ = false;
  life_drain_score_.clear();
  run_started_at_ = now();
  emit healthChanged();
  emit momentumChanged();
  emit gameOverChanged();
  if (travik::review::life_drain_restart(current_index_, card_count()) ==
      travik::review::LifeDrainRestart::ReloadDueCards) {
    // No card left to play on: a run needs the due cards loaded again.
    run_started_at_ = {};
    loadSession();
    return;
  }
  is_answer_shown_ = false;
  emit cardChanged();
  start_card_clock();
  start_drain();
}

void ReviewSessionViewModel::loadFriendLeaderboard() {
  if (!is_game_over_ || leaderboard_requested_ || !backend_) return;
  leaderboard_requested_ = true;
  const int request = ++leaderboard_request_;
  QPointer<ReviewSessionViewModel> self(this);
  backend_->fetch_friend_leaderboard([self, request](std::vector<travik::review::LifeDrainLeaderboardRow> rows) {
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

void ReviewSessionViewModel::leave() {
  stop_running();
  close_left_session(false);
}

void ReviewSessionViewModel::stop_running() {
  stop_drain();
  if (sounds_) sounds_->stop_heartbeat();
  stop_speech();
}
}  // namespace travik::features
