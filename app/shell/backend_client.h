// The hosted backend's REST interface, as far as the application needs it:
// a table read, an upsert and a remote-procedure call. Without a configured
// backend every call answers "not configured" at once. A call made for a
// signed-in user carries that user's access token, so that the backend's
// row-level rules see who asks; without one it goes as the anonymous client.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrlQuery>
#include <functional>
#include <optional>

#include "app/shell/backend_config.h"
#include "app/shell/bounded_reply.h"

namespace travik::app {

class BackendClient : public QObject {
  Q_OBJECT

 public:
  // The body of a successful answer, or nothing.
  using Reply = std::function<void(std::optional<QByteArray>)>;

  explicit BackendClient(BackendConfig config, QObject* parent = nullptr);

  bool configured() const { return config_.backend_configured(); }
  const BackendConfig& config() const { return config_; }
  void select(const QString& table, const QUrlQuery& query, Reply reply, ReplyLimits limits = {});
  void rpc(const QString& procedure, const QJsonObject& parameters, Reply reply, const QString& user_token = {},
           ReplyLimits limits = {});
  // Inserts `rows`, a row whose `on_conflict` columns match one already held
  // replacing it.
  void upsert(const QString& table, const QJsonArray& rows, const QString& on_conflict, const QString& user_token,
              Reply reply, ReplyLimits limits = {});
  // The backend's base URL followed by `path`; empty when not configured.
  QString url_for(const QString& path) const { return config_.backend_url(path); }
  // Starts a GET of a public object the backend serves (no credentials are
  // sent); the caller owns the reply. The caller checks that `request`
  // points at the backend.
  QNetworkReply* get_public(const QNetworkRequest& request) { return network_.get(request); }

 private:
  QNetworkRequest request_for(const QString& path, const QString& user_token = {}) const;
  void send(QNetworkRequest request, const QByteArray* body, const ReplyLimits& limits, Reply reply);

  BackendConfig config_;
  QNetworkAccessManager network_;
};

}  // namespace travik::app
