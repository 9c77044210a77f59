// The PIN hash in the desktop's keychain (Secret Service), read through
// QtKeychain's asynchronous jobs. Where no keychain service answers, as on
// a headless machine, no PIN counts as set and the reason is logged: the
// lock never keeps the application from starting.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qt6keychain/keychain.h>

#include "app/shell/pin_hash_store.h"

namespace travik::app {

struct PinHashRead {
  std::optional<QString> hash;
  QString problem;  // a log line; empty when the answer is plain
};

// What a finished read means: a hash only for an item whose data is UTF-8
// text; a missing item is no PIN without comment; any failure is no PIN
// with a line for the log.
PinHashRead pin_hash_from_keychain(QKeychain::Error error, const QByteArray& data, const QString& error_text);

class KeychainPinHashStore : public PinHashStore {
 public:
  using Log = std::function<void(const QString& problem)>;

  explicit KeychainPinHashStore(Log log);

  std::optional<QString> read_pin_hash() const override { return hash_; }
  void reload(std::function<void()> loaded) override;

 private:
  Log log_;
  std::optional<QString> hash_;
  QObject context_;  // answers of jobs still running when the store goes are dropped
};

}  // namespace travik::app
