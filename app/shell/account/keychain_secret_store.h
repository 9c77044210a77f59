// The secrets in the desktop's keychain (Secret Service), through
// QtKeychain. Its plain-file fallback stays off: without a keychain service
// every write fails and nothing is stored anywhere.
#pragma once

#include <QObject>

#include "app/shell/account/secret_store.h"

namespace travik::app {

class KeychainSecretStore : public SecretStore {
 public:
  void read(const SecretKey& key, ReadDone done) override;
  void add(const SecretKey& key, const QByteArray& value, WriteDone done) override;
  void remove(const SecretKey& key, WriteDone done) override;

 private:
  QObject context_;  // answers of jobs still running when the store goes are dropped
};

}  // namespace travik::app
