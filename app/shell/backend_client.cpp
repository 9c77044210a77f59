#include "app/shell/backend_client.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <memory>

namespace travik::app {

BackendClient::BackendClient(BackendConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {}

QNetworkRequest BackendClient::request_for(const QString& path, const QString& user_token) const {
  QNetworkRequest request(QUrl(config_.backend_url(path)));
  request.setRawHeader("apikey", config_.supabase_anon_key.toUtf8());
  const QString bearer = user_token.isEmpty() ? config_.supabase_anon_key : user_token;
  request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  return request;
}

void BackendClient::finish_on_reply(QNetworkReply* network_reply, Reply reply, qint64 max_bytes) {
  // A body past the bound stops the download at once; the reply then answers
  // nothing, whatever state the aborted reply reports.
  auto too_long = std::make_shared<bool>(false);
  connect(network_reply, &QNetworkReply::downloadProgress, network_reply,
          [network_reply, max_bytes, too_long](qint64 received, qint64 total) {
            if (received <= max_bytes && total <= max_bytes) return;
            *too_long = true;
            network_reply->abort();
          });
  connect(network_reply, &QNetworkReply::finished, this, [network_reply, max_bytes, too_long, reply = std::move(reply)] {
    network_reply->deleteLater();
    if (*too_long || network_reply->error() != QNetworkReply::NoError) {
      reply(std::nullopt);
      return;
    }
    QByteArray body = network_reply->read(max_bytes + 1);
    if (body.size() > max_bytes) {
      reply(std::nullopt);
      return;
    }
    reply(std::move(body));
  });
}

void BackendClient::select(const QString& table, const QUrlQuery& query, Reply reply, ReplyLimits limits) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QNetworkRequest request = request_for("/rest/v1/" + table);
  QUrl url = request.url();
  url.setQuery(query);
  request.setUrl(url);
  request.setTransferTimeout(limits.timeout_ms);
  finish_on_reply(network_.get(request), std::move(reply), limits.max_bytes);
}

void BackendClient::rpc(const QString& procedure, const QJsonObject& parameters, Reply reply,
                        const QString& user_token, ReplyLimits limits) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QByteArray body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
  QNetworkRequest request = request_for("/rest/v1/rpc/" + procedure, user_token);
  request.setTransferTimeout(limits.timeout_ms);
  finish_on_reply(network_.post(request, body), std::move(reply), limits.max_bytes);
}

void BackendClient::upsert(const QString& table, const QJsonArray& rows, const QString& on_conflict,
                           const QString& user_token, Reply reply, ReplyLimits limits) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QNetworkRequest request = request_for("/rest/v1/" + table, user_token);
  QUrl url = request.url();
  url.setQuery(QUrlQuery{{"on_conflict", on_conflict}});
  request.setUrl(url);
  request.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
  request.setTransferTimeout(limits.timeout_ms);
  finish_on_reply(network_.post(request, QJsonDocument(rows).toJson(QJsonDocument::Compact)), std::move(reply),
                  limits.max_bytes);
}

}  // namespace travik::app
