/*
 * Converts a session between the backend's JSON, the in-memory struct and the compact JSON kept in
 * the secret store. Both readers end in session_from_json(), so a stored session passes the same
 * checks as a fresh answer.
 */
#include "app/shell/account/account_session_data.h"

#include <QJsonDocument>
#include <QUuid>

namespace travik::app {

QString canonical_user_id(const QString& id) {
  const QUuid uuid = QUuid::fromString(id);
  // The length test refuses the braced form, which QUuid also parses but which has 38 characters.
  if (uuid.isNull() || id.size() != 36) return {};
  return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<AccountSessionData> session_from_json(const QJsonObject& object, qint64 now, qint64 server_ahead) {
  const QJsonObject user = object.value("user").toObject();
  AccountSessionData session;
  session.access_token = object.value("access_token").toString();
  session.refresh_token = object.value("refresh_token").toString();
  session.user_id = canonical_user_id(user.value("id").toString());
  session.email = user.value("email").toString();
  session.email_confirmed = user.value("email_confirmed_at").isString();
  // With `now` 1000, an `expires_in` of 3600 gives 4600. With neither member the expiry stays 0
  // and the session is refused below.
  if (object.value("expires_in").isDouble())
    session.expires_at = now + object.value("expires_in").toInteger();
  else if (object.value("expires_at").isDouble())
    session.expires_at = object.value("expires_at").toInteger() - server_ahead;
  if (session.access_token.isEmpty() || session.refresh_token.isEmpty() || session.user_id.isEmpty() ||
      session.expires_at <= 0)
    return std::nullopt;
  return session;
}

QByteArray session_to_bytes(const AccountSessionData& session) {
  QJsonObject user{{"id", session.user_id}, {"email", session.email}};
  // Reading back only tests that this member is a string, so any text serves.
  if (session.email_confirmed) user.insert("email_confirmed_at", "confirmed");
  const QJsonObject object{{"access_token", session.access_token},
                           {"refresh_token", session.refresh_token},
                           {"expires_at", session.expires_at},
                           {"user", user}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AccountSessionData> session_from_bytes(const QByteArray& bytes, qint64 now) {
  if (bytes.size() > 64 * 1024) return std::nullopt;
  // Malformed bytes parse to an empty object, which fails the token check and gives nothing.
  return session_from_json(QJsonDocument::fromJson(bytes).object(), now);
}

}  // namespace travik::app
