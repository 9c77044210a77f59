// A secret store in memory: answers on the next turn of the event loop, as
// the desktop's does; writes can be made to fail, as without a keychain
// service, and reads can fail, as with a locked keychain.
#pragma once

#include <QMap>
#include <QTimer>
#include <functional>
#include <tuple>

#include "app/shell/account/secret_store.h"

namespace travik::app::test {

class InMemorySecretStore : public SecretStore {
 public:
  using Key = std::tuple<QString, QString, int>;
  static Key key_of(const SecretKey& key) { return {key.service, key.account, static_cast<int>(key.space)}; }

  QMap<Key, QByteArray> items;
  bool writable = true;
  bool readable = true;
  bool removable = true;
  // Called as an item is removed, before it goes.
  std::function<void()> on_remove;

  void read(const SecretKey& key, ReadDone done) override {
    KeychainRead read{KeychainRead::Status::missing, {}, {}};
    if (!readable)
      read = {KeychainRead::Status::failed, {}, "the collection is locked"};
    else if (items.contains(key_of(key)))
      read = {KeychainRead::Status::found, items.value(key_of(key)), {}};
    QTimer::singleShot(0, [done = std::move(done), read] { done(read); });
  }
  void add(const SecretKey& key, const QByteArray& value, WriteDone done) override {
    QString problem;
    if (!writable)
      problem = "no keychain service";
    else if (items.contains(key_of(key)))
      problem = "duplicate item";  // the caller removes first
    else
      items.insert(key_of(key), value);
    QTimer::singleShot(0, [done = std::move(done), problem] { done(problem); });
  }
  void remove(const SecretKey& key, WriteDone done) override {
    if (on_remove) on_remove();
    QString problem;
    if (removable)
      items.remove(key_of(key));
    else
      problem = "the collection is locked";
    QTimer::singleShot(0, [done = std::move(done), problem] { done(problem); });
  }
};

}  // namespace travik::app::test
