// A signed-in session as the backend answers it and as it is kept in the
// secret store.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace travik::app {

struct AccountSessionData {
  QString access_token;
  QString refresh_token;
  qint64 expires_at = 0;  // seconds since 1970
  QString user_id;        // upper-case UUID text
  QString email;          // empty when the account has none
  bool email_confirmed = false;
};

// The session of a backend answer ({access_token, refresh_token, expires_at
// or expires_in, user: {id, email, email_confirmed_at}}); nothing when a
// member is missing or the user id is not a UUID. `now` dates `expires_in`.
std::optional<AccountSessionData> session_from_json(const QJsonObject& object, qint64 now);
QByteArray session_to_bytes(const AccountSessionData& session);
std::optional<AccountSessionData> session_from_bytes(const QByteArray& bytes, qint64 now);
// The user id's one form: upper-case UUID text; empty when `id` is no UUID.
QString canonical_user_id(const QString& id);

}  // namespace travik::app
