#include "app/shell/backend_client.h"

#include <QJsonDocument>
#include <QNetworkReply>

namespace travik::app {

BackendClient::BackendClient(BackendConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)) {}

QNetworkRequest BackendClient::request_for(const QString& path) const {
  QNetworkRequest request(QUrl(config_.backend_url(path)));
  request.setRawHeader("apikey", config_.supabase_anon_key.toUtf8());
  request.setRawHeader("Authorization", "Bearer " + config_.supabase_anon_key.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  return request;
}

void BackendClient::finish_on_reply(QNetworkReply* network_reply, Reply reply) {
  connect(network_reply, &QNetworkReply::finished, this, [network_reply, reply = std::move(reply)] {
    network_reply->deleteLater();
    if (network_reply->error() != QNetworkReply::NoError) {
      reply(std::nullopt);
      return;
    }
    reply(network_reply->readAll());
  });
}

void BackendClient::select(const QString& table, const QUrlQuery& query, Reply reply) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QNetworkRequest request = request_for("/rest/v1/" + table);
  QUrl url = request.url();
  url.setQuery(query);
  request.setUrl(url);
  finish_on_reply(network_.get(request), std::move(reply));
}

void BackendClient::rpc(const QString& procedure, const QJsonObject& parameters, Reply reply) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QByteArray body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
  finish_on_reply(network_.post(request_for("/rest/v1/rpc/" + procedure), body), std::move(reply));
}

}  // namespace travik::app
