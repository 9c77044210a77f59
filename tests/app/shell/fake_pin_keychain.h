// An in-memory keychain for the app lock's tests: answers on the next turn
// of the event loop, as the desktop's does, and can be made unavailable.
#pragma once

#include <QHash>
#include <QTimer>

#include "app/shell/lock/pin_keychain.h"
#include "app/shell/lock/pin_lockout.h"

namespace travik::app::test {

class FakePinKeychain : public PinKeychain {
 public:
  QHash<QString, QByteArray> items;
  bool available = true;
  int reads = 0;
  int writes = 0;

  void read(const QString& item, ReadDone done) override {
    ++reads;
    KeychainRead read;
    if (!available) {
      read = {KeychainRead::Status::failed, {}, "no keychain service"};
    } else if (items.contains(item)) {
      read = {KeychainRead::Status::found, items.value(item), {}};
    } else {
      read = {KeychainRead::Status::missing, {}, {}};
    }
    QTimer::singleShot(0, [done = std::move(done), read] { done(read); });
  }
  void write(const QString& item, const QByteArray& data, WriteDone done) override {
    ++writes;
    if (available) items.insert(item, data);
    const QString problem = available ? QString() : QStringLiteral("no keychain service");
    QTimer::singleShot(0, [done = std::move(done), problem] { done(problem); });
  }
  void remove(const QString& item, WriteDone done) override {
    if (available) items.remove(item);
    const QString problem = available ? QString() : QStringLiteral("no keychain service");
    QTimer::singleShot(0, [done = std::move(done), problem] { done(problem); });
  }
};

// A clock the test moves by hand.
class ManualLockClock : public LockClock {
 public:
  double monotonic = 5000;
  double monotonic_seconds() const override { return monotonic; }
  void advance(double seconds) { monotonic += seconds; }
};

}  // namespace travik::app::test
