// The mascot model shared by the home screen, the tab shell and the shop:
// its mood, its line, what it wears and the study facts the core reported
// with them. `refresh` asks the core for the mascot state of the moment on
// a worker (a newer refresh wins over an older one still running, and the
// worn items are a kind of load of their own); without the core, or when it
// fails, the mood comes from the hour alone and the facts keep their last
// values.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/shell/account/account_session.h"
#include "app/shell/frame/async_view_model.h"
#include "app/shell/log_writer.h"
#include "core/facade/travik_database.h"

class QThreadPool;

namespace travik::app {

class MascotViewModel : public AsyncViewModel {
  Q_OBJECT
  Q_PROPERTY(QString mood READ mood NOTIFY changed)
  Q_PROPERTY(QString dialogue READ dialogue NOTIFY changed)
  // Worn catalog item ids the mascot can draw, in the core's order.
  Q_PROPERTY(QStringList equippedAccessories READ equipped_accessories NOTIFY changed)
  Q_PROPERTY(bool completedToday READ completed_today NOTIFY changed)
  Q_PROPERTY(bool streakAtRisk READ streak_at_risk NOTIFY changed)
  Q_PROPERTY(qint64 daysSinceReview READ days_since_review NOTIFY changed)
  Q_PROPERTY(QString nameToken READ name_token NOTIFY changed)
  Q_PROPERTY(QString deckToken READ deck_token NOTIFY changed)
  Q_PROPERTY(qint64 hardStreakCount READ hard_streak_count NOTIFY changed)
  Q_PROPERTY(qint64 lapsesToday READ lapses_today NOTIFY changed)
  Q_PROPERTY(bool isFirstEverReview READ is_first_ever_review NOTIFY changed)
  Q_PROPERTY(qint64 longestStreak READ longest_streak NOTIFY changed)

 public:
  using DatabaseSource = std::function<std::shared_ptr<facade::TravikDatabase>()>;

  static constexpr const char* kDefaultMood = "happy";

  explicit MascotViewModel(QObject* parent = nullptr);

  // Until connected, refresh applies the hour's fallback. The hour and the
  // day the mascot speaks of are `clock`'s local ones. The loads run on
  // `pool`, which must outlive them.
  void connect_core(DatabaseSource database, AppClock clock, LogWriter log_error, QString app_version,
                    QThreadPool* pool);
  // Whose stats and items the mascot reads; "local" until one is given.
  void set_user_source(std::function<std::string()> source) { user_source_ = std::move(source); }

  QString mood() const { return mood_; }
  QString dialogue() const { return dialogue_; }
  QStringList equipped_accessories() const { return equipped_accessories_; }
  bool completed_today() const { return state_.completed_today; }
  bool streak_at_risk() const { return state_.streak_at_risk; }
  qint64 days_since_review() const { return state_.days_since_review; }
  QString name_token() const { return QString::fromStdString(state_.name_token); }
  QString deck_token() const { return QString::fromStdString(state_.deck_token); }
  qint64 hard_streak_count() const { return state_.hard_streak_count; }
  qint64 lapses_today() const { return state_.lapses_today; }
  bool is_first_ever_review() const { return state_.is_first_ever_review; }
  qint64 longest_streak() const { return state_.longest_streak; }

  // The state for the current user now, in the given context ("dashboard",
  // "review", ...). Returns at once; the answer is published later.
  Q_INVOKABLE void refresh(const QString& context);
  // The worn items, published as the accessories the mascot can draw.
  Q_INVOKABLE void loadEquippedAccessories();

  // A mood text as the mascot shows it: unknown texts are "thinking".
  static QString known_mood(const QString& mood);
  // The mood and line by the hour alone: encouraging 6-11, happy 12-22,
  // sleeping otherwise.
  static QString fallback_mood(int hour);

 signals:
  void changed();
  // After each refresh has published its mood (from the core or the hour).
  void refreshed();

 private:
  void apply_fallback(int hour);
  void apply_state(const facade::FfiMascotState& state);
  void apply_items(const std::vector<facade::FfiUserItem>& items);

  DatabaseSource database_;
  QThreadPool* pool_ = nullptr;
  LogWriter log_error_;
  QString app_version_;
  LoadKind refresh_load_;
  LoadKind items_load_;
  QString mood_ = kDefaultMood;
  QString dialogue_;
  QStringList equipped_accessories_;
  facade::FfiMascotState state_;  // the facts of the last answer
  std::function<std::string()> user_source_;
};

}  // namespace travik::app
