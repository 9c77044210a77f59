// Where the app lock keeps its secrets: the PIN hash, the failure count and
// the lockout end, each an item of the keychain service
// "com.travik.app.auth". They sit together so that nobody who cannot read
// the hash can reset the count either. Every call answers later, on the
// main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "app/shell/lock/keychain_read.h"

namespace travik::app {

inline constexpr const char* kPinKeychainService = "com.travik.app.auth";

namespace pin_item {
inline constexpr const char* hash = "travik_pin_hash";
inline constexpr const char* failed_attempts = "travik.pin.failedAttempts";
inline constexpr const char* lockout_until = "travik.pin.lockoutUntil";
}  // namespace pin_item

class PinKeychain {
 public:
  using ReadDone = std::function<void(KeychainRead)>;
  // An empty text means the write or removal succeeded.
  using WriteDone = std::function<void(QString problem)>;

  virtual ~PinKeychain() = default;
  virtual void read(const QString& item, ReadDone done) = 0;
  virtual void write(const QString& item, const QByteArray& data, WriteDone done) = 0;
  // Removing a missing item succeeds.
  virtual void remove(const QString& item, WriteDone done) = 0;
};

}  // namespace travik::app
