// The review session's life-drain run: health that drains while a card is
// shown, answers that heal or hurt, game over with its score and records,
// the friends' best runs and a new run.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "review/logic/life_drain_rules.h"
#include "review/logic/rating.h"

namespace travik::features {

class ReviewSessionViewModel;

class ReviewSessionLifeDrain : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The review session owns its life-drain run")
  Q_PROPERTY(double hp READ hp NOTIFY healthChanged)
  Q_PROPERTY(double maxHp READ max_hp CONSTANT)
  Q_PROPERTY(double drainPerSecond READ drain_per_second NOTIFY healthChanged)
  Q_PROPERTY(int missPulse READ miss_pulse NOTIFY healthChanged)
  Q_PROPERTY(bool isGameOver READ is_game_over NOTIFY gameOverChanged)
  // { cardsSurvived, totalTime, accuracyPct, score, maxCombo, gemsAwarded,
  //   isNewBest, personalBest (the best score of every run on this machine,
  //   absent before the first) }; empty while the run goes on.
  Q_PROPERTY(QVariantMap lifeDrainScore READ life_drain_score NOTIFY gameOverChanged)
  // The friends' best runs for the game-over screen, in the backend's order:
  // [{ userId, handle, bestScore }]; empty when signed out, on a failure, or
  // before loadFriendLeaderboard().
  Q_PROPERTY(QVariantList friendLeaderboard READ friend_leaderboard NOTIFY leaderboardChanged)

 public:
  // A child of `session`, whose cards, records and backend it uses.
  explicit ReviewSessionLifeDrain(ReviewSessionViewModel& session);

  double hp() const { return run_.hp(); }
  double max_hp() const { return travik::review::LifeDrainRun::kMaxHp; }
  double drain_per_second() const;
  int miss_pulse() const { return miss_pulse_; }
  bool is_game_over() const { return is_game_over_; }
  QVariantMap life_drain_score() const { return life_drain_score_; }
  QVariantList friend_leaderboard() const { return friend_leaderboard_; }
  bool is_drain_running() const { return drain_timer_.isActive(); }

  // A new life-drain run: on the shown card, or, with no card left, on the
  // due cards loaded again.
  Q_INVOKABLE void restartLifeDrain();
  // Asks for the friends' best runs, once per game over.
  Q_INVOKABLE void loadFriendLeaderboard();

  // ---- for the session ----
  const travik::review::LifeDrainRun& run() const { return run_; }
  // The cards are in: the run's clock and the drain start.
  void begin_run();
  // A stored rating's effect; true when it ended the run (the card stays).
  bool apply_rating(travik::review::Rating rating);
  void start_drain();
  void stop_drain();
  // The run ends: its score, records and gems, then the session's close.
  void game_over();

 signals:
  void healthChanged();
  void gameOverChanged();
  void leaderboardChanged();

 private:
  void drain_tick();

  ReviewSessionViewModel& session_;
  travik::review::LifeDrainRun run_;
  QTimer drain_timer_;
  QDateTime run_started_at_;
  int miss_pulse_ = 0;
  bool is_game_over_ = false;
  bool fever_sound_played_ = false;  // once per fever streak: a miss clears it
  QVariantMap life_drain_score_;
  QVariantList friend_leaderboard_;
  bool leaderboard_requested_ = false;
  int leaderboard_request_ = 0;  // answers to an earlier request are dropped
};

}  // namespace travik::features
