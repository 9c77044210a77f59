/*
 * Turns table, procedure, account, function and storage operations into HTTP requests, and their
 * answers into either a response or a typed failure. The operations fill in a Call and hand it to
 * exchange, which builds the request, sends it, reads the answer within its limits and passes it
 * through result_of. A 401 for the session's token can send the same Call through exchange a
 * second time after a renewal. The session token is read when a request is built, the renewal
 * callback and the clock again when the answer arrives.
 */
#include "app/shell/backend/backend_client.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

namespace travik::app {
namespace {

BackendFailure failure(BackendFailure::Kind kind, int status, QString code, QString message) {
  return BackendFailure{kind, status, std::move(code), std::move(message)};
}

// The code and message of an error body; the backend writes
// {"code": .., "message": ..}, account refusals may carry "msg" or
// "error_description" (and their code as "error_code" beside a numeric
// "code"), functions "error".
BackendFailure refusal(int status, const QByteArray& body) {
  BackendFailure result = failure(BackendFailure::Kind::http, status, {}, {});
  // A body that is not a JSON object yields an empty object here, so code and message stay empty
  // and only the status describes the refusal.
  const QJsonObject object = QJsonDocument::fromJson(body).object();
  const QJsonValue code = object.value("code");
  result.code = code.isDouble() ? QString::number(code.toInteger()) : code.toString();
  // A text error_code wins over code: {"code": 422, "error_code": "some_reason"} first gives
  // "422", then "some_reason".
  if (object.value("error_code").isString()) result.code = object.value("error_code").toString();
  // The order is the priority: the first key holding text supplies the message.
  for (const char* key : {"message", "msg", "error_description", "error"}) {
    if (object.value(key).isString()) {
      result.message = object.value(key).toString();
      break;
    }
  }
  result.error_is_text = object.value("error").isString();
  // With no other code, the error text serves as both: {"error": "not_found"} gives code and
  // message "not_found".
  if (result.code.isEmpty() && result.error_is_text) result.code = object.value("error").toString();
  return result;
}

// "0-9/42" or "*/42": the total after the slash.
std::optional<qint64> total_of(const QByteArray& content_range) {
  const qsizetype slash = content_range.indexOf('/');
  if (slash < 0) return std::nullopt;
  bool ok = false;
  const qint64 total = content_range.mid(slash + 1).toLongLong(&ok);
  return ok ? std::optional(total) : std::nullopt;
}

BackendResult result_of(BoundedAnswer answer) {
  // Checked before the status, because an answer that was cut off for its length may still carry a
  // 200 and must not pass as a success.
  if (answer.too_long)
    return std::unexpected(failure(BackendFailure::Kind::decode, answer.status, {}, "answer too large"));
  if (answer.status == 0) return std::unexpected(failure(BackendFailure::Kind::offline, 0, {}, "no answer"));
  // Only 2xx is a success, so a 304 or another unfollowed redirect also ends up as an http
  // failure.
  if (answer.status < 200 || answer.status > 299) return std::unexpected(refusal(answer.status, answer.body));
  BackendResponse response;
  response.status = answer.status;
  response.count = total_of(answer.header("Content-Range"));
  response.etag = answer.header("ETag");
  response.body = std::move(answer.body);
  return response;
}

// "<bucket>/<name>" with each part percent-encoded, the name's folders kept.
QString object_key(const QString& bucket, const QString& name) {
  // A slash in the bucket becomes "%2F", while the name keeps its own: "a b/c.png" becomes
  // "a%20b/c.png".
  return QString::fromUtf8(QUrl::toPercentEncoding(bucket)) + "/" +
         QString::fromUtf8(QUrl::toPercentEncoding(name, "/"));
}

QString object_path(const QString& bucket, const QString& name) {
  return "/storage/v1/object/" + object_key(bucket, name);
}

// A success with an empty body still gives a value, so callers can tell it from a failure, which
// gives nothing.
std::optional<QByteArray> body_of(const BackendResult& result) {
  if (!result) return std::nullopt;
  return result->body;
}

// Every value fully percent-encoded: a "+" left bare would read as a space.
QString encoded(const QUrlQuery& query) {
  QStringList items;
  // The listed punctuation is left bare so that filters keep their syntax: "in.(1,2)" is
  // unchanged, while "eq.a+b" becomes "eq.a%2Bb".
  for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
    items << QString::fromLatin1(QUrl::toPercentEncoding(key) + "=" + QUrl::toPercentEncoding(value, "(),.:*"));
  return items.join('&');
}

QByteArray compact(const QJsonDocument& document) { return document.toJson(QJsonDocument::Compact); }

}  // namespace

// Passes an earlier failure on unchanged. An empty body is a decode failure too, so this does not
// suit writes that ask for no rows back.
std::expected<QJsonDocument, BackendFailure> json_of(const BackendResult& result) {
  if (!result) return std::unexpected(result.error());
  QJsonParseError error;
  QJsonDocument document = QJsonDocument::fromJson(result->body, &error);
  if (error.error != QJsonParseError::NoError)
    return std::unexpected(failure(BackendFailure::Kind::decode, result->status, {}, error.errorString()));
  return document;
}

BackendClient::BackendClient(BackendConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {}

void BackendClient::abort_calls() {
  // Replies are children of the network manager. The list is taken before the first abort, so a
  // call that a callback starts during the loop is not ended by it.
  for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) reply->abort();
}

QNetworkRequest BackendClient::request_for(const QString& path, const QString& user_token) const {
  QNetworkRequest request(QUrl(config_.backend_url(path)));
  request.setRawHeader("apikey", config_.supabase_anon_key.toUtf8());
  // The call's own token comes first, then the session's, then the anonymous key; the apikey
  // header carries the anonymous key in all three cases.
  const QString token = !user_token.isEmpty() ? user_token : session_token_;
  const QString bearer = token.isEmpty() ? config_.supabase_anon_key : token;
  request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  return request;
}

void BackendClient::exchange(Call call, Done done) {
  if (!configured()) {
    // Here done runs before exchange returns, so callers must be ready for an answer during their
    // own call.
    done(std::unexpected(failure(BackendFailure::Kind::offline, 0, {}, "backend not configured")));
    return;
  }
  QNetworkRequest request = call.send_credentials ? request_for(call.path, call.token)
                                                  : QNetworkRequest(QUrl(config_.backend_url(call.path)));
  QUrl url = request.url();
  if (!call.query.isEmpty()) url.setQuery(encoded(call.query));
  request.setUrl(url);
  // Applied after request_for, so a call's own header replaces the default; put_object relies on
  // this for its Content-Type.
  for (const auto& [name, value] : call.headers) request.setRawHeader(name, value);
  bound_request(request, call.limits);
  QNetworkReply* reply = nullptr;
  if (call.verb == "GET")
    reply = network_.get(request);
  else if (call.verb == "HEAD")
    reply = network_.head(request);
  else
    reply = network_.sendCustomRequest(request, call.verb, call.body.value_or(QByteArray()));
  const qint64 sent_ms = server_clock_ ? server_clock_->local_ms() : 0;
  // The call is copied into the handler, not moved, because its limits are still read below and
  // the handler may need all of it for a resend.
  auto answered = [this, call, sent_ms, done = std::move(done)](BoundedAnswer answer) mutable {
    // Every answer, a refusal too, tells the server's time.
    if (server_clock_ && answer.status != 0)
      server_clock_->note_answer(sent_ms, server_clock_->local_ms(), answer.header("Date"));
    BackendResult result = result_of(std::move(answer));
    if (!renews_on_refusal(call, result)) return done(std::move(result));
    // Set before the resend so that a second 401 goes to done as a failure instead of starting
    // another renewal.
    call.renewed = true;
    // The renewal may finish after this client is gone, hence the guarded pointer; then, or with
    // an empty token, done gets the original refusal. The new token is only tested here: the
    // resend takes its token from session_token_, so the renewal must have called
    // set_session_token before it calls next.
    token_renewal_([self = QPointer(this), call = std::move(call), done = std::move(done),
                    refused = std::move(result)](const QString& token) mutable {
      if (!self || token.isEmpty()) return done(std::move(refused));
      self->exchange(std::move(call), std::move(done));
    });
  };
  read_bounded_answer(reply, call.limits, this, std::move(answered));
}

// Renewal can only help a call that went out with the session's token. A call with its own token,
// an anonymous one or one without credentials therefore gets its 401 reported directly, and
// /auth/v1/ is left out because the renewal itself runs through it.
bool BackendClient::renews_on_refusal(const Call& call, const BackendResult& result) const {
  return !result && result.error().kind == BackendFailure::Kind::http && result.error().status == 401 &&
         token_renewal_ && !call.renewed && call.send_credentials && call.token.isEmpty() &&
         !session_token_.isEmpty() && !call.path.startsWith("/auth/v1/");
}

void BackendClient::read(const QString& table, const QUrlQuery& query, Done done, ReplyLimits limits) {
  exchange({.path = "/rest/v1/" + table, .query = query, .limits = limits}, std::move(done));
}

// HEAD brings no rows; the total arrives in Content-Range, from which result_of fills count.
void BackendClient::count(const QString& table, const QUrlQuery& filters, Done done) {
  exchange({.verb = "HEAD", .path = "/rest/v1/" + table, .query = filters, .headers = {{"Prefer", "count=exact"}}},
           std::move(done));
}

void BackendClient::insert(const QString& table, const QJsonArray& rows, const QString& on_conflict, Done done,
                           bool return_rows) {
  QByteArray prefer = return_rows ? "return=representation" : "return=minimal";
  QUrlQuery query;
  if (!on_conflict.isEmpty()) {
    query.addQueryItem("on_conflict", on_conflict);
    // Both preferences share one header, separated by a comma:
    // "resolution=merge-duplicates,return=minimal".
    prefer = "resolution=merge-duplicates," + prefer;
  }
  exchange({.verb = "POST",
            .path = "/rest/v1/" + table,
            .query = query,
            .body = compact(QJsonDocument(rows)),
            .headers = {{"Prefer", prefer}}},
           std::move(done));
}

// The filters alone choose the rows. An empty set adds no query, so the request would address the
// whole table; the same holds for remove.
void BackendClient::update(const QString& table, const QUrlQuery& filters, const QJsonObject& values, Done done,
                           bool return_rows) {
  exchange({.verb = "PATCH",
            .path = "/rest/v1/" + table,
            .query = filters,
            .body = compact(QJsonDocument(values)),
            .headers = {{"Prefer", return_rows ? "return=representation" : "return=minimal"}}},
           std::move(done));
}

void BackendClient::remove(const QString& table, const QUrlQuery& filters, Done done) {
  exchange({.verb = "DELETE", .path = "/rest/v1/" + table, .query = filters}, std::move(done));
}

void BackendClient::call(const QString& procedure, const QJsonObject& parameters, Done done, ReplyLimits limits) {
  exchange({.verb = "POST",
            .path = "/rest/v1/rpc/" + procedure,
            .body = compact(QJsonDocument(parameters)),
            .limits = limits},
           std::move(done));
}

void BackendClient::auth(const QString& path, const QJsonObject& body, Done done) {
  const qsizetype question = path.indexOf('?');
  // Without a "?" the index is -1, and left(-1) returns the whole path.
  // "token?grant_type=password" splits into the path "token" and a query that exchange encodes
  // like the others.
  Call call{.verb = "POST", .path = "/auth/v1/" + path.left(question), .body = compact(QJsonDocument(body))};
  if (question >= 0) call.query = QUrlQuery(path.mid(question + 1));
  exchange(std::move(call), std::move(done));
}

void BackendClient::auth_get(const QString& path, Done done) {
  exchange({.path = "/auth/v1/" + path}, std::move(done));
}

void BackendClient::function(const QString& name, const QJsonObject& body, Done done, ReplyLimits limits) {
  exchange({.verb = "POST", .path = "/functions/v1/" + name, .body = compact(QJsonDocument(body)), .limits = limits},
           std::move(done));
}

// With replace false, POST and "x-upsert: false" make the backend refuse a name already taken. The
// 64 KiB limit applies to the answer, not to the uploaded bytes, and the two minutes leave time
// for the upload.
void BackendClient::put_object(const QString& bucket, const QString& name, const QByteArray& bytes,
                               const QString& content_type, bool replace, Done done) {
  exchange({.verb = replace ? "PUT" : "POST",
            .path = object_path(bucket, name),
            .body = bytes,
            .headers = {{"Content-Type", content_type.toUtf8()}, {"x-upsert", replace ? "true" : "false"}},
            .limits = {.max_bytes = 64 * 1024, .timeout_ms = 120'000}},
           std::move(done));
}

void BackendClient::get_object(const QString& bucket, const QString& name, Done done, ReplyLimits limits) {
  exchange({.path = object_path(bucket, name), .limits = limits}, std::move(done));
}

// A HEAD answer has no body, so a missing object is told by the failure's status alone, with code
// and message empty.
void BackendClient::head_object(const QString& bucket, const QString& name, Done done) {
  exchange({.verb = "HEAD", .path = object_path(bucket, name)}, std::move(done));
}

void BackendClient::get_public_object(const QString& bucket, const QString& name, Done done, ReplyLimits limits) {
  // Leaving out the credentials keeps the session's token off public requests and also rules out a
  // renewal on 401.
  exchange(
      {.path = "/storage/v1/object/public/" + object_key(bucket, name), .send_credentials = false, .limits = limits},
      std::move(done));
}

void BackendClient::delete_object(const QString& bucket, const QString& name, Done done) {
  exchange({.verb = "DELETE", .path = object_path(bucket, name)}, std::move(done));
}

void BackendClient::select(const QString& table, const QUrlQuery& query, Reply reply, ReplyLimits limits) {
  read(
      table, query, [reply = std::move(reply)](BackendResult r) { reply(body_of(r)); }, limits);
}

// An empty user_token falls back to the session's token, with its renewal; a given one is sent as
// it is, and a 401 for it simply yields nothing.
void BackendClient::rpc(const QString& procedure, const QJsonObject& parameters, Reply reply, const QString& user_token,
                        ReplyLimits limits) {
  exchange({.verb = "POST",
            .path = "/rest/v1/rpc/" + procedure,
            .body = compact(QJsonDocument(parameters)),
            .token = user_token,
            .limits = limits},
           [reply = std::move(reply)](BackendResult r) { reply(body_of(r)); });
}

void BackendClient::upsert(const QString& table, const QJsonArray& rows, const QString& on_conflict,
                           const QString& user_token, Reply reply, ReplyLimits limits) {
  exchange({.verb = "POST",
            .path = "/rest/v1/" + table,
            .query = QUrlQuery{{"on_conflict", on_conflict}},
            .body = compact(QJsonDocument(rows)),
            .headers = {{"Prefer", "resolution=merge-duplicates,return=minimal"}},
            .token = user_token,
            .limits = limits},
           [reply = std::move(reply)](BackendResult r) { reply(body_of(r)); });
}

}  // namespace travik::app
