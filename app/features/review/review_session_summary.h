// The review session's counts and its close: what was reviewed, missed and
// earned, the day's streak, and the close writes (the session bonus and the
// friends' marker with the day's total).
//
// Gems shown are only gems the core reported. The session bonus is paid
// once per session and only after at least one stored rating; a bonus that
// could not be stored is owed (a count kept in the settings) and paid at a
// later load. The day's streak is not counted here: the core counts it with
// the day's first stored answer, so a session killed, left or run past
// midnight loses no day. A session left before its last card (End session,
// the screen or the window closing, the application quitting) still sends
// the marker, without the bonus.
#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <string>

#include "app/features/review/review_core.h"
#include "app/shell/frame/async_view_model.h"
#include "review/logic/session_bonus.h"
#include "review_session_frame.h"

namespace travik::features {

// The day's total of studied cards that friends hear of for `day`.
struct ReviewDayMarker {
  std::string user;
  std::string day;
  int day_total = 0;
};

class ReviewSessionSummary : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The review session owns its summary")
  Q_PROPERTY(int reviewedCount READ reviewed_count NOTIFY countsChanged)
  Q_PROPERTY(int missCount READ miss_count NOTIFY countsChanged)
  Q_PROPERTY(int gemsEarned READ gems_earned NOTIFY countsChanged)
  Q_PROPERTY(double progress READ progress NOTIFY countsChanged)
  Q_PROPERTY(bool isPerfect READ is_perfect NOTIFY countsChanged)
  Q_PROPERTY(int bestRun READ best_run NOTIFY countsChanged)
  Q_PROPERTY(bool isDoubleGems READ is_double_gems NOTIFY countsChanged)
  // The day's streak as this session's close reported it: { streak,
  // longestStreak, gemsEarned, streakUpdated, streakFreezeUsed,
  // milestoneReached }; empty until then. Only the day's first update reports
  // a milestone or a freeze used, so this is passed on to the celebrations.
  Q_PROPERTY(QVariantMap streakResult READ streak_result NOTIFY countsChanged)

 public:
  struct CloseResult;
  // What the summary reads of the session's other parts, asked at each use.
  struct Readings {
    std::function<int()> card_count;  // the session's cards, the one shown among them
    std::function<int()> best_run;    // the longest run of correct answers so far
  };

  // Works in `frame` (its core, worker, settings, backend and the window's
  // state), which must outlive it.
  ReviewSessionSummary(ReviewSessionFrame& frame, Readings readings, QObject* parent);

  int reviewed_count() const { return reviewed_count_; }
  int miss_count() const { return miss_count_; }
  int gems_earned() const { return gems_earned_; }
  double progress() const;
  bool is_perfect() const;
  int best_run() const;
  bool is_double_gems() const { return is_double_gems_; }
  QVariantMap streak_result() const { return streak_result_; }

  // ---- for the session ----
  // A stored rating and the gems the core reported for it; the views hear
  // of the counts with publish_counts().
  void count_rating(bool miss, int gems);
  void publish_counts() { emit countsChanged(); }
  // Gems the core added: counted for the session and shown on the window's
  // gem badge at once.
  void add_earned_gems(int gems);
  // The streak the core counted with a day's first answer: its gems, the
  // window's streak figure and the friends' marker, at once.
  void apply_day_credit(const facade::FfiStreakResult& credit, const std::optional<ReviewDayMarker>& marker);
  // The last card is done (or the run is over): the close writes.
  void complete_session();
  // A session left with stored ratings and no close yet: friends hear the
  // day's total (the day itself counted with its first answer). Left while
  // a rating is stored, it follows that rating (take_close_after_rating).
  // `model_going`: from the destructor, where no outcome can be applied.
  void close_left_session(bool model_going);
  // Whether a leave during the rating just settled wants its close now.
  bool take_close_after_rating() { return std::exchange(close_after_rating_, false); }
  // Whether the close writes have started.
  bool close_started() const { return close_started_; }

 signals:
  void countsChanged();
  // The session's close writes are done (or were not needed).
  void sessionClosed();

 private:
  std::function<app::Outcome<CloseResult>()> close_writes(bool bonus_wanted) const;
  void apply_close(CloseResult& result);
  void send_day_marker(const ReviewDayMarker& marker);

  ReviewSessionFrame& frame_;
  Readings readings_;
  int reviewed_count_ = 0;
  int miss_count_ = 0;
  int gems_earned_ = 0;
  bool is_double_gems_ = false;
  QVariantMap streak_result_;
  travik::review::SessionBonusGate bonus_gate_;
  bool close_started_ = false;
  bool close_after_rating_ = false;  // left during a rating: the close follows it
};

}  // namespace travik::features
