// Where the onboarding profile is copied beyond this device: the signed-in
// user's own row of the backend's `profiles` table. The account feature
// supplies the real copy (session, own-row update); until someone can sign
// in, the signed-out stand-in sends nothing.
#pragma once

#include <QJsonObject>

namespace travik::features::onboarding {

class ProfileMirror {
 public:
  virtual ~ProfileMirror() = default;
  // Starts the copy of `row` (see profile_mirror_row) and returns at once;
  // its outcome is not reported.
  virtual void copy(const QJsonObject& row) = 0;
};

class SignedOutProfileMirror final : public ProfileMirror {
 public:
  void copy(const QJsonObject&) override {}
};

}  // namespace travik::features::onboarding
