// A profile mirror that keeps every row it is given, for tests that check
// what reaches the signed-in user's copy.
#pragma once

#include <QJsonObject>
#include <vector>

#include "app/features/onboarding/profile_mirror.h"

namespace travik::features::onboarding {

class RecordingMirror : public ProfileMirror {
 public:
  void copy(const QJsonObject& row) override { rows.push_back(row); }
  std::vector<QJsonObject> rows;
};

}  // namespace travik::features::onboarding
