// Biometrics answered by the test: what the computer offers, and each
// check's outcome when the test gives it.
#pragma once

#include <gtest/gtest.h>

#include <QTimer>
#include <utility>

#include "app/shell/lock/biometric_unlock.h"

namespace travik::app::test {

struct FakeBiometrics : BiometricUnlock {
  BiometryAvailability offered{BiometryKind::fingerprint, {}};
  int evaluations = 0;
  int cancels = 0;
  CheckDone running;

  void biometry_type(AvailabilityDone done) override {
    QTimer::singleShot(0, [done, answer = offered] { done(answer); });
  }
  void evaluate(const QString&, CheckDone done) override {
    ++evaluations;
    running = std::move(done);
  }
  void cancel() override {
    ++cancels;
    running = {};
  }
  void answer(BiometricCheck::Outcome outcome) {
    auto done = std::exchange(running, {});
    ASSERT_TRUE(done) << "no check is running";
    done({outcome});
  }
};

}  // namespace travik::app::test
