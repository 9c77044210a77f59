// The friend screens' shared view of the friend graph: the lists, the own
// handle and the received nudges as QML reads them, why the friends list
// last failed to load, and the operations that need a busy flag and a
// message line (answering a request, changing the handle) or a per-friend
// outcome (nudging). Each screen makes one over the application's shared
// service; they all show the same state.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "friend_graph_service.h"

namespace travik::features::social {

class FriendGraphViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  // [{ id, handle, displayName, friendStreak, longestFriendStreak }]
  Q_PROPERTY(QVariantList friends READ friends NOTIFY friendsChanged)
  // [{ id, fromUser, fromHandle, fromDisplayName, createdAt }], newest first
  Q_PROPERTY(QVariantList incomingRequests READ incoming_requests NOTIFY incomingRequestsChanged)
  // [{ id, handle }]
  Q_PROPERTY(QVariantList blockedUsers READ blocked_users NOTIFY blockedUsersChanged)
  // [{ id, sender, payloadKind, seenAt }], newest first
  Q_PROPERTY(QVariantList incomingNudges READ incoming_nudges NOTIFY incomingNudgesChanged)
  Q_PROPERTY(QString myHandle READ my_handle NOTIFY myHandleChanged)
  Q_PROPERTY(bool signedIn READ signed_in NOTIFY signedInChanged)
  Q_PROPERTY(bool under13 READ under13 NOTIFY signedInChanged)
  Q_PROPERTY(QString bannerMessage READ banner_message NOTIFY bannerMessageChanged)
  // Why the last friends load failed (the list shows what it held before);
  // empty once a load succeeds, and while signed out.
  Q_PROPERTY(QString friendsLoadError READ friends_load_error NOTIFY readFailuresChanged)
  Q_PROPERTY(bool isBusy READ busy NOTIFY busyChanged)
  // { handle, streak } or null.
  Q_PROPERTY(QVariant recentMilestone READ recent_milestone NOTIFY recentMilestoneChanged)

 public:
  explicit FriendGraphViewModel(QObject* parent = nullptr);
  // Over a given service (tests).
  explicit FriendGraphViewModel(FriendGraphService* service, QObject* parent = nullptr);

  FriendGraphService* service() const { return service_; }

  QVariantList friends() const;
  QVariantList incoming_requests() const;
  QVariantList blocked_users() const;
  QVariantList incoming_nudges() const;
  QString my_handle() const;
  bool signed_in() const;
  bool under13() const;
  QString banner_message() const { return banner_; }
  QString friends_load_error() const;
  bool busy() const { return busy_; }
  QVariant recent_milestone() const;

  // "accept", "decline" or "ignore".
  Q_INVOKABLE void respond(const QString& request_id, const QString& action);
  // Trimmed, at least 3 characters; `handleChangeFinished` tells the outcome.
  Q_INVOKABLE void changeHandle(const QString& handle);
  // "tap", "wave", "cheer" or "bookmark"; `nudgeFinished` tells the outcome.
  Q_INVOKABLE void sendNudge(const QString& user_id, const QString& handle, const QString& kind);
  Q_INVOKABLE void markNudgeSeen(const QString& nudge_id);
  // Friends, requests, blocks, own handle and nudges, in that order.
  Q_INVOKABLE void refresh();
  Q_INVOKABLE void clearBanner();
  // The friend's map, or an empty map when not a friend.
  Q_INVOKABLE QVariantMap friendById(const QString& user_id) const;

 signals:
  void friendsChanged();
  void incomingRequestsChanged();
  void blockedUsersChanged();
  void incomingNudgesChanged();
  void myHandleChanged();
  void signedInChanged();
  void bannerMessageChanged();
  void readFailuresChanged();
  void busyChanged();
  void recentMilestoneChanged();
  void handleChangeFinished(bool ok);
  // `toast` is empty on success.
  void nudgeFinished(const QString& userId, bool ok, bool alreadySent, const QString& toast);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void attach(FriendGraphService* service);
  void set_banner(const QString& banner);
  void set_busy(bool busy);

  QPointer<FriendGraphService> service_;
  QString banner_;
  bool busy_ = false;
};

}  // namespace travik::features::social
