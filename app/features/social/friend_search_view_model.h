// The search sheet's state: a search by handle 300 ms after the last edit
// (an unchanged text searches nothing), its hits without the people this
// sheet already sent a request to, and the sending of requests. A search
// whose text has changed by the time it answers is dropped.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "friend_graph_service.h"

namespace travik::features::social {

class FriendSearchViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE set_query NOTIFY queryChanged)
  // [{ id, handle, displayName }]
  Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
  Q_PROPERTY(bool isSearching READ searching NOTIFY searchingChanged)
  Q_PROPERTY(QString banner READ banner WRITE set_banner NOTIFY bannerChanged)
  Q_PROPERTY(bool bannerIsSuccess READ banner_is_success NOTIFY bannerChanged)

 public:
  static constexpr int kDebounceMs = 300;
  static constexpr int kQueryCap = 64;

  explicit FriendSearchViewModel(QObject* parent = nullptr);
  explicit FriendSearchViewModel(FriendGraphService* service, QObject* parent = nullptr);

  QString query() const { return query_; }
  // Longer texts keep their first 64 characters.
  void set_query(const QString& query);
  QVariantList results() const;
  bool searching() const { return searching_; }
  QString banner() const { return banner_; }
  void set_banner(const QString& banner);
  bool banner_is_success() const { return banner_is_success_; }

  Q_INVOKABLE void sendRequest(const QString& user_id);

 signals:
  void queryChanged();
  void resultsChanged();
  void searchingChanged();
  void bannerChanged();
  void requestFinished(const QString& userId, bool ok);

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  void search(const QString& text);
  void show_banner(const QString& text, bool success);
  void set_searching(bool searching);

  QPointer<FriendGraphService> service_;
  QString query_;
  std::optional<QString> last_searched_;
  QList<SearchResult> results_;
  bool searching_ = false;
  QString banner_;
  bool banner_is_success_ = false;
  QSet<QUuid> sent_;
  QTimer debounce_;
  quint64 generation_ = 0;
};

}  // namespace travik::features::social
