// The PIN items in the desktop's keychain (Secret Service or KWallet),
// through QtKeychain's asynchronous jobs. QtKeychain's plain-file fallback
// stays off: without a keychain service nothing is stored.
#pragma once

#include <QObject>
#include <qt6keychain/keychain.h>

#include <functional>

#include "app/shell/lock/pin_keychain.h"

namespace travik::app {

// What a finished read job means: found only with data, missing only for
// the keychain's own "no such entry"; everything else failed.
KeychainRead keychain_read_from_job(QKeychain::Error error, const QByteArray& data, const QString& error_text);

// Reads one item (QtKeychain's service and key) and answers on `context`'s
// thread unless `context` is gone. QtKeychain reports an item of a locked
// keychain as missing when the unlock prompt was cancelled or could not be
// shown, so a "missing" is believed only once the Secret Service, asked,
// holds no locked item of that service and key; otherwise the read failed.
void read_keychain_item(const QString& service, const QString& key, QObject* context,
                        std::function<void(KeychainRead)> done);

class SecretServiceKeychain : public PinKeychain {
 public:
  void read(const QString& item, ReadDone done) override;
  void write(const QString& item, const QByteArray& data, WriteDone done) override;
  void remove(const QString& item, WriteDone done) override;

 private:
  QObject context_;  // answers of jobs still running when the keychain goes are dropped
};

}  // namespace travik::app
