/*
 * Sends table reads, upserts and procedure calls as REST requests and hands each result to a
 * callback. The three calls share one path: request_for builds the URL and headers, then send sets
 * the timeout, picks the HTTP method and leaves the reading to read_bounded. Without a configured
 * backend the callback runs before the call returns, otherwise later, so callers must cope with
 * both.
 */
#include "app/shell/backend_client.h"

#include <QJsonDocument>
#include <QNetworkReply>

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

// A GET without a body, a POST with one.
void BackendClient::send(QNetworkRequest request, const QByteArray* body, const ReplyLimits& limits, Reply reply) {
  bound_request(request, limits);
  // The null pointer, not an empty body, selects GET: a procedure without parameters still posts
  // "{}".
  QNetworkReply* network_reply = body ? network_.post(request, *body) : network_.get(request);
  read_bounded(network_reply, limits, this, std::move(reply));
}

void BackendClient::select(const QString& table, const QUrlQuery& query, Reply reply, ReplyLimits limits) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  // No user token is passed, so a table read goes out with the anonymous key as its bearer.
  QNetworkRequest request = request_for("/rest/v1/" + table);
  QUrl url = request.url();
  url.setQuery(query);
  request.setUrl(url);
  send(request, nullptr, limits, std::move(reply));
}

void BackendClient::rpc(const QString& procedure, const QJsonObject& parameters, Reply reply,
                        const QString& user_token, ReplyLimits limits) {
  if (!configured()) {
    reply(std::nullopt);
    return;
  }
  QByteArray body = QJsonDocument(parameters).toJson(QJsonDocument::Compact);
  QNetworkRequest request = request_for("/rest/v1/rpc/" + procedure, user_token);
  send(request, &body, limits, std::move(reply));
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
  // The first preference turns a conflict into an update; the second asks for no rows back, so
  // success can arrive as an empty body, which is distinct from std::nullopt.
  request.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
  const QByteArray body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
  send(request, &body, limits, std::move(reply));
}

}  // namespace travik::app
