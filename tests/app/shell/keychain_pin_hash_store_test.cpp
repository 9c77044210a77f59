// What a finished keychain read means for the app lock.
#include "app/shell/keychain_pin_hash_store.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

TEST(KeychainPinHashStore, ReadsMapToAHashOnlyForStoredText) {
  struct Case {
    const char* name;
    QKeychain::Error error;
    QByteArray data;
    std::optional<QString> hash;
    bool logged;
  };
  const QString stored = QString::fromUtf8("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
  const Case cases[] = {
      {"stored hash", QKeychain::NoError, stored.toUtf8(), stored, false},
      {"non-ASCII text", QKeychain::NoError, QString::fromUtf8("h\u00e9").toUtf8(), QString::fromUtf8("h\u00e9"), false},
      {"not UTF-8", QKeychain::NoError, QByteArray("\xff\xfe\x80", 3), std::nullopt, true},
      {"no item: no PIN", QKeychain::EntryNotFound, {}, std::nullopt, false},
      {"no keychain service", QKeychain::NoBackendAvailable, {}, std::nullopt, true},
      {"not implemented", QKeychain::NotImplemented, {}, std::nullopt, true},
      {"denied by the user", QKeychain::AccessDeniedByUser, {}, std::nullopt, true},
      {"denied", QKeychain::AccessDenied, {}, std::nullopt, true},
      {"other failure", QKeychain::OtherError, stored.toUtf8(), std::nullopt, true},
  };
  for (const Case& c : cases) {
    const PinHashRead read = pin_hash_from_keychain(c.error, c.data, "details");
    EXPECT_EQ(read.hash, c.hash) << c.name;
    EXPECT_EQ(!read.problem.isEmpty(), c.logged) << c.name;
    if (c.logged && c.error != QKeychain::NoError) {
      EXPECT_TRUE(read.problem.contains("details")) << c.name;
    }
  }
}

}  // namespace
}  // namespace travik::app
