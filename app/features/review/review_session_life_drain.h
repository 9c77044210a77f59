// The review session's life-drain run: health that drains while a card is
// shown, answers that heal or hurt, game over with its score and records,
// the friends' best runs and a new run. What the run means for the rest of
// the session it tells through its signals: its combo (runMomentumChanged),
// its end (runEnded: the session closes) and a new run (runRestarted: the
// session puts it on its cards).
#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "review/logic/life_drain_rules.h"
#include "review/logic/rating.h"
#include "review_session_frame.h"

namespace travik::features {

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
  // Works in `frame` (its deck, records, sounds, core and backend), which
  // must outlive it.
  ReviewSessionLifeDrain(ReviewSessionFrame& frame, QObject* parent);

  double hp() const { return run_.hp(); }
  double max_hp() const { return travik::review::LifeDrainRun::kMaxHp; }
  double drain_per_second() const;
  int miss_pulse() const { return miss_pulse_; }
  bool is_game_over() const { return is_game_over_; }
  QVariantMap life_drain_score() const { return life_drain_score_; }
  QVariantList friend_leaderboard() const { return friend_leaderboard_; }
  bool is_drain_running() const { return drain_timer_.isActive(); }

  // A new life-drain run after game over; the session then puts it on the
  // shown card, or, with no card left, on the due cards loaded again
  // (runRestarted).
  Q_INVOKABLE void restartLifeDrain();
  // Asks for the friends' best runs, once per game over.
  Q_INVOKABLE void loadFriendLeaderboard();

  // ---- for the session ----
  // The cards are in: the run's clock and the drain start.
  void begin_run();
  // A stored rating's effect; true when it ended the run (the card stays).
  bool apply_rating(travik::review::Rating rating);
  // The drain starts (and the run's clock, when the run has none yet): only
  // in a life-drain session and before game over.
  void start_drain();
  void stop_drain();
  // The run ends: its score, records and gems, then the session's close
  // (runEnded).
  void game_over();

 signals:
  void healthChanged();
  void gameOverChanged();
  void leaderboardChanged();
  // The run's combo is `combo` now; `comboStepped`: an answer grew it.
  void runMomentumChanged(int combo, bool comboStepped);
  // The run is over (game over): the session closes.
  void runEnded();
  // A new run began after game over: the session gives it a card.
  void runRestarted();

 private:
  void drain_tick();

  ReviewSessionFrame& frame_;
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
