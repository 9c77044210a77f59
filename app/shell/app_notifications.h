// Application-wide change notifications: a feature that changes stored data
// posts one of these names so that screens showing that data elsewhere can
// refresh. Delivery is synchronous on the posting thread; nothing is
// replayed to observers that connect later.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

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
}  // namespace notification_name

class NotificationCenter : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  Q_INVOKABLE void post(const QString& name, const QVariantMap& user_info = {}) { emit posted(name, user_info); }

 signals:
  void posted(const QString& name, const QVariantMap& userInfo);
};

}  // namespace travik::app
