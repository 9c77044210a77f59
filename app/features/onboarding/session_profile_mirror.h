// The onboarding profile's copy for a signed-in user: one update of the
// user's own `profiles` row (the id from the session, the backend checking
// it against the token). Signed out nothing is sent; the outcome is not
// reported and a failure is not retried.
#pragma once

#include <QPointer>

#include "app/shell/account/account_session.h"
#include "app/shell/backend/backend_client.h"
#include "profile_mirror.h"

namespace travik::features::onboarding {

class SessionProfileMirror final : public ProfileMirror {
 public:
  // Either gone later means nothing is sent.
  SessionProfileMirror(QPointer<app::AccountSession> session, QPointer<app::BackendClient> client)
      : session_(std::move(session)), client_(std::move(client)) {}

  void copy(const QJsonObject& row) override;

 private:
  QPointer<app::AccountSession> session_;
  QPointer<app::BackendClient> client_;
};

}  // namespace travik::features::onboarding
