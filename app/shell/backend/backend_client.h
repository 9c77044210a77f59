// The hosted backend's interfaces, as far as the application needs them:
// tables (read, count, insert or upsert, update, delete), remote
// procedures, accounts, server functions and stored objects. Every call
// carries the signed-in session's access token when there is one (reads
// too), so that the backend's row rules see who asks; otherwise it goes as
// the anonymous client. Without a configured backend every call fails at
// once as offline.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrlQuery>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

#include "app/shell/backend/backend_config.h"
#include "app/shell/backend/bounded_reply.h"
#include "app/shell/backend/server_clock.h"

namespace travik::app {

// Why a call failed: no answer (offline), a refusal (http, with the
// backend's error code and message read from its bounded error body), or
// an answer that could not be read (decode).
struct BackendFailure {
  enum class Kind { offline, http, decode };
  Kind kind = Kind::offline;
  int status = 0;
  QString code;
  QString message;
  bool error_is_text = false;  // the body was a JSON object with a text "error"
};

struct BackendResponse {
  int status = 0;
  QByteArray body;
  std::optional<qint64> count;  // the row count, when one was asked for
  QByteArray etag;
};

using BackendResult = std::expected<BackendResponse, BackendFailure>;

// The JSON document of a successful answer; a body that is not JSON is a
// decode failure.
std::expected<QJsonDocument, BackendFailure> json_of(const BackendResult& result);

class BackendClient : public QObject {
  Q_OBJECT

 public:
  // The body of a successful answer, or nothing.
  using Reply = std::function<void(std::optional<QByteArray>)>;
  using Done = std::function<void(BackendResult)>;

  explicit BackendClient(BackendConfig config, QObject* parent = nullptr);

  bool configured() const { return config_.backend_configured(); }

  // The signed-in session's access token, sent on every later call; empty
  // when signed out.
  void set_session_token(const QString& token) { session_token_ = token; }
  const QString& session_token() const { return session_token_; }
  // How a refused session token is renewed: `next` gets a fresh token, or an
  // empty one when the session could not be renewed. A call the server
  // refuses with 401 for the session's token is then sent once more with the
  // fresh one. The account endpoints themselves are never retried (the
  // renewal goes through them).
  using TokenRenewal = std::function<void(std::function<void(const QString& token)> next)>;
  void set_token_renewal(TokenRenewal renewal) { token_renewal_ = std::move(renewal); }
  // Where every answer's time goes (server_clock.h); null: nowhere.
  void set_server_clock(std::shared_ptr<ServerClock> clock) { server_clock_ = std::move(clock); }
  const std::shared_ptr<ServerClock>& server_clock() const { return server_clock_; }

  // ---- tables and procedures (/rest/v1) ----
  void read(const QString& table, const QUrlQuery& query, Done done, ReplyLimits limits = {});
  // The number of rows matching `filters`, in the response's `count`; no rows are sent.
  void count(const QString& table, const QUrlQuery& filters, Done done);
  // Inserts `rows`; with `on_conflict` set, a row whose conflict columns match
  // one already held is merged into it. With `return_rows` the stored rows
  // come back.
  void insert(const QString& table, const QJsonArray& rows, const QString& on_conflict, Done done,
              bool return_rows = false);
  void update(const QString& table, const QUrlQuery& filters, const QJsonObject& values, Done done,
              bool return_rows = false);
  void remove(const QString& table, const QUrlQuery& filters, Done done);
  void call(const QString& procedure, const QJsonObject& parameters, Done done, ReplyLimits limits = {});

  // ---- accounts (/auth/v1), server functions and stored objects ----
  // POST /auth/v1/<path> with `body`; `path` may carry a query ("token?grant_type=password").
  void auth(const QString& path, const QJsonObject& body, Done done);
  void auth_get(const QString& path, Done done);
  void function(const QString& name, const QJsonObject& body, Done done, ReplyLimits limits = {});
  void put_object(const QString& bucket, const QString& name, const QByteArray& bytes, const QString& content_type,
                  bool replace, Done done);
  void get_object(const QString& bucket, const QString& name, Done done, ReplyLimits limits = {});
  // The object's headers only (its SHA-256 in `etag`), without its bytes.
  void head_object(const QString& bucket, const QString& name, Done done);
  void get_public_object(const QString& bucket, const QString& name, Done done, ReplyLimits limits = {});
  void delete_object(const QString& bucket, const QString& name, Done done);

  const BackendConfig& config() const { return config_; }
  // Ends every call under way at once, each answering as offline (on this
  // object's thread).
  void abort_calls();

  // ---- earlier forms, answering only the body of a success ----
  void select(const QString& table, const QUrlQuery& query, Reply reply, ReplyLimits limits = {});
  void rpc(const QString& procedure, const QJsonObject& parameters, Reply reply, const QString& user_token = {},
           ReplyLimits limits = {});
  void upsert(const QString& table, const QJsonArray& rows, const QString& on_conflict, const QString& user_token,
              Reply reply, ReplyLimits limits = {});

  // The backend's base URL followed by `path`; empty when not configured.
  QString url_for(const QString& path) const { return config_.backend_url(path); }
  // Where feedback mail goes; empty when travik.json names no address.
  QString support_email() const { return config_.support_email; }
  // The product's web domain ("WebDomain"); empty when none.
  QString web_domain() const { return config_.web_domain; }
  // Starts a GET of a public object the backend serves (no credentials are
  // sent); the caller owns the reply. The caller checks that `request`
  // points at the backend.
  QNetworkReply* get_public(const QNetworkRequest& request) { return network_.get(request); }

 private:
  struct Call {
    QByteArray verb = "GET";
    QString path;
    QUrlQuery query;
    std::optional<QByteArray> body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString token;  // overrides the session's token when set
    bool send_credentials = true;
    ReplyLimits limits;
    bool renewed = false;  // sent again after its token was renewed
  };

  QNetworkRequest request_for(const QString& path, const QString& user_token = {}) const;
  void exchange(Call call, Done done);
  bool renews_on_refusal(const Call& call, const BackendResult& result) const;

  BackendConfig config_;
  QString session_token_;
  TokenRenewal token_renewal_;
  std::shared_ptr<ServerClock> server_clock_;
  QNetworkAccessManager network_;
};

}  // namespace travik::app
