// The PIN hash in the desktop's keychain (Secret Service), read through
// QtKeychain's asynchronous jobs. Where no keychain service answers, as on
// a headless machine, no PIN counts as set and the reason is logged (as
// information: a desktop without a keychain is normal, not a fault): the
// lock never keeps the application from starting.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qt6keychain/keychain.h>

#include "app/shell/pin_hash_store.h"
#include "app/shell/travik_logger.h"

namespace travik::app {

struct PinHashRead {
  std::optional<QString> hash;
  QString problem;                    // a log line; empty when the answer is plain
  LogLevel level = LogLevel::error;   // of the line: info when no keychain service runs
};

// What a finished read means: a hash only for an item whose data is UTF-8
// text; a missing item is no PIN without comment; any failure is no PIN
// with a line for the log. `service_running` says whether a keychain
// service was on the session bus: QtKeychain reports a missing one as a
// plain "Unknown error", so a failure without a service is information.
PinHashRead pin_hash_from_keychain(QKeychain::Error error, const QByteArray& data, const QString& error_text,
                                   bool service_running = true);

// Whether a Secret Service (or KWallet) owns, or can be started for, its
// name on the session bus. False without a session bus.
bool keychain_service_running();

class KeychainPinHashStore : public PinHashStore {
 public:
  using Log = std::function<void(LogLevel level, const QString& problem)>;

  explicit KeychainPinHashStore(Log log);

  std::optional<QString> read_pin_hash() const override { return hash_; }
  void reload(std::function<void()> loaded) override;

 private:
  Log log_;
  std::optional<QString> hash_;
  QObject context_;  // answers of jobs still running when the store goes are dropped
};

}  // namespace travik::app
