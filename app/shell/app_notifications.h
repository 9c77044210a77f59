// Application-wide change notifications: a feature that changes stored data
// posts one of these names so that screens showing that data elsewhere can
// refresh. Any thread may post; observers always hear of it later on the
// main thread, in posting order. Nothing is replayed to observers that
// connect after the delivery.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/shell/main_thread_post.h"

namespace travik::app {

namespace notification_name {
inline const QString reviewSessionCompleted = "travik.reviewSessionCompleted";
inline const QString cardMutated = "travik.cardMutated";
inline const QString deckMutated = "travik.deckMutated";
inline const QString cardsApproved = "travik.cardsApproved";
inline const QString starterDeckInstalled = "travik.starterDeckInstalled";
inline const QString deckImported = "travik.deckImported";
inline const QString localDataAdopted = "travik.localDataAdopted";
inline const QString kbIndexUpdated = "travik.kbIndexUpdated";
inline const QString notificationTapped = "travik.notificationTapped";
// A new local day began while Travik runs (midnight, or a wake past it).
inline const QString localDayChanged = "travik.localDayChanged";
// The settings screen asks the window to show the first-run flow or the
// tour again.
inline const QString onboardingReplayRequested = "travik.onboardingReplayRequested";
inline const QString tourReplayRequested = "travik.tourReplayRequested";
// The settings screen's "Check for Updates…": the window's updater runs it.
inline const QString updateCheckRequested = "travik.updateCheckRequested";

// The key under which "travik.reviewSessionCompleted" carries the session's
// own streak update (the map of FfiStreakResult fields).
inline const QString streakResultKey = "streakResult";

inline QStringList all() {
  return {reviewSessionCompleted, cardMutated,      deckMutated,    cardsApproved,      starterDeckInstalled,
          deckImported,           localDataAdopted, kbIndexUpdated, notificationTapped, localDayChanged};
}
}  // namespace notification_name

// The app-wide event bus. QML observes it with
//   Connections { target: events; function onPosted(name) { ... } }
class NotificationCenter : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the application owns the event bus")
  Q_PROPERTY(QStringList names READ names CONSTANT)
  Q_PROPERTY(QString streakResultKey READ streak_result_key CONSTANT)

 public:
  // Construct on the main thread.
  using QObject::QObject;

  // Callable from any thread while the bus exists; posts not yet delivered
  // when it goes are dropped.
  Q_INVOKABLE void post(const QString& name, const QVariantMap& user_info = {}) {
    post_.poster()([this, name, user_info] { emit posted(name, user_info); });
  }
  QStringList names() const { return notification_name::all(); }
  QString streak_result_key() const { return notification_name::streakResultKey; }

 signals:
  void posted(const QString& name, const QVariantMap& userInfo);

 private:
  MainThreadPost post_;
};

}  // namespace travik::app
