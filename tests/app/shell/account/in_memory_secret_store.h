// A secret store in memory: answers on the next turn of the event loop, as
// the desktop's does; writes can be made to fail, as without a keychain
// service.
#pragma once

#include <QMap>
#include <QTimer>
#include <tuple>

#include "app/shell/account/secret_store.h"

namespace travik::app::test {

class InMemorySecretStore : public SecretStore {
 public:
  using Key = std::tuple<QString, QString, int>;
  static Key key_of(const SecretKey& key) { return {key.service, key.account, static_cast<int>(key.space)}; }

  QMap<Key, QByteArray> items;
  bool writable = true;

  void read(const SecretKey& key, ReadDone done) override {
    std::optional<QByteArray> value;
    if (items.contains(key_of(key))) value = items.value(key_of(key));
    QTimer::singleShot(0, [done = std::move(done), value] { done(value); });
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
    items.remove(key_of(key));
    QTimer::singleShot(0, [done = std::move(done)] { done({}); });
  }
};

}  // namespace travik::app::test
