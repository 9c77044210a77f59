// One friend's profile sheet: finds the friend's record (reloading the
// friend list once when it is not there yet), and ends the friendship or
// blocks the person. Starts loading; `friend` empties after a removal.
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "friend_graph_service.h"

namespace travik::features::social {

class FriendProfileViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString userId READ user_id WRITE set_user_id NOTIFY userIdChanged)
  // { id, handle, displayName, friendStreak, longestFriendStreak }, or empty.
  Q_PROPERTY(QVariantMap friend READ friend_record NOTIFY friendChanged)
  Q_PROPERTY(bool isLoading READ loading NOTIFY loadingChanged)
  Q_PROPERTY(QString banner READ banner NOTIFY bannerChanged)

 public:
  explicit FriendProfileViewModel(QObject* parent = nullptr);
  FriendProfileViewModel(FriendGraphService* service, const QString& user_id, QObject* parent = nullptr);

  QString user_id() const { return user_id_; }
  void set_user_id(const QString& user_id);
  QVariantMap friend_record() const;
  bool loading() const { return loading_; }
  QString banner() const { return banner_; }

  Q_INVOKABLE void load();
  Q_INVOKABLE void unfriend();
  Q_INVOKABLE void block();
  // Hides the banner until the next failure.
  Q_INVOKABLE void dismissBanner() { set_banner({}); }

 signals:
  void userIdChanged();
  void friendChanged();
  void loadingChanged();
  void bannerChanged();
  // The friendship ended (unfriended or blocked).
  void removed();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  bool find();
  void set_banner(const QString& banner);
  void set_loading(bool loading);
  void remove(bool blocking);

  QPointer<FriendGraphService> service_;
  QString user_id_;
  std::optional<Friend> friend_;
  bool loading_ = true;
  QString banner_;
};

}  // namespace travik::features::social
