// Where the account session is kept: named secrets by service, account and
// namespace. The data-protection namespace holds what this version writes;
// the legacy namespace holds what earlier versions wrote, read only to move
// it. Every call answers later, on the main thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "app/shell/lock/keychain_read.h"

namespace travik::app {

enum class SecretNamespace { data_protection, legacy };

struct SecretKey {
  QString service;
  QString account;
  SecretNamespace space = SecretNamespace::data_protection;
};

class SecretStore {
 public:
  // The bytes, no such item, or a store that could not be read (locked).
  using ReadDone = std::function<void(KeychainRead)>;
  // An empty text means success; otherwise why it failed (for the log).
  using WriteDone = std::function<void(QString problem)>;

  virtual ~SecretStore() = default;
  virtual void read(const SecretKey& key, ReadDone done) = 0;
  // Adds the item; an item with the same key is left to the caller to remove first.
  virtual void add(const SecretKey& key, const QByteArray& value, WriteDone done) = 0;
  // Removing a missing item succeeds.
  virtual void remove(const SecretKey& key, WriteDone done) = 0;
};

}  // namespace travik::app
