#include "session_profile_mirror.h"

#include <QUrlQuery>

namespace travik::features::onboarding {

void SessionProfileMirror::copy(const QJsonObject& row) {
  if (!session_ || !client_ || !session_->signed_in()) return;
  const QString user_id = QString::fromStdString(session_->user_id());
  QPointer<app::BackendClient> client = client_;
  QPointer<app::AccountSession> session = session_;
  // A fresh token first, so a session about to expire is renewed rather
  // than refused.
  session_->fresh_access_token([client, session, user_id, row](std::optional<QString> token) {
    // Signed out, or someone else signed in, while the token was renewed.
    if (!token || !client || !session || QString::fromStdString(session->user_id()) != user_id) return;
    QUrlQuery own_row;
    own_row.addQueryItem("id", "eq." + user_id);
    client->update("profiles", own_row, row, [](app::BackendResult) {});
  });
}

}  // namespace travik::features::onboarding
