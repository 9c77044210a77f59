// The hosted backend's REST interface, as far as the shell needs it: one
// table read and one remote-procedure call. Without a configured backend
// every call answers "not configured" at once.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrlQuery>
#include <functional>
#include <optional>

#include "app/shell/backend_config.h"

namespace travik::app {

class BackendClient : public QObject {
  Q_OBJECT

 public:
  // The body of a successful answer, or nothing.
  using Reply = std::function<void(std::optional<QByteArray>)>;

  explicit BackendClient(BackendConfig config, QObject* parent = nullptr);

  bool configured() const { return config_.backend_configured(); }
  void select(const QString& table, const QUrlQuery& query, Reply reply);
  void rpc(const QString& procedure, const QJsonObject& parameters, Reply reply);
  // The backend's base URL followed by `path`; empty when not configured.
  QString url_for(const QString& path) const { return config_.backend_url(path); }
  // Starts a GET of a public object the backend serves (no credentials are
  // sent); the caller owns the reply. The caller checks that `request`
  // points at the backend.
  QNetworkReply* get_public(const QNetworkRequest& request) { return network_.get(request); }

 private:
  QNetworkRequest request_for(const QString& path) const;
  void finish_on_reply(QNetworkReply* network_reply, Reply reply);

  BackendConfig config_;
  QNetworkAccessManager network_;
};

}  // namespace travik::app
