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
  qint64 expires_at = 0;  // seconds since 1970, on this computer's clock
  QString user_id;        // upper-case UUID text
  QString email;          // empty when the account has none
  bool email_confirmed = false;
};

// The session of a backend answer ({access_token, refresh_token, expires_in
// or expires_at, user: {id, email, email_confirmed_at}}); nothing when a
// member is missing or the user id is not a UUID. The expiry is counted on
// this computer's clock: `expires_in` from `now`, or else the server's
// `expires_at` less `server_ahead` (seconds the server's clock is ahead of
// this one's), so a clock that is off renews neither early nor late.
std::optional<AccountSessionData> session_from_json(const QJsonObject& object, qint64 now, qint64 server_ahead = 0);
QByteArray session_to_bytes(const AccountSessionData& session);
// The stored form keeps the expiry as this computer's clock counted it.
std::optional<AccountSessionData> session_from_bytes(const QByteArray& bytes, qint64 now);
// The user id's one form: upper-case UUID text; empty when `id` is no UUID.
QString canonical_user_id(const QString& id);

}  // namespace travik::app
