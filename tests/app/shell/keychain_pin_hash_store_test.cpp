// What a finished keychain read means for the app lock.
#include "app/shell/keychain_pin_hash_store.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

// Each row gives one finished read and the hash, problem and level it must produce. A missing item
// is the one row with neither hash nor problem: it means no PIN is set. The other rows without a
// hash carry a problem, so a failed read can be told from an absent PIN.
TEST(KeychainPinHashStore, ReadsMapToAHashOnlyForStoredText) {
  struct Case {
    const char* name;
    QKeychain::Error error;
    QByteArray data;
    std::optional<QString> hash;
    bool logged;
    // Tells apart two rows with the same OtherError: without a running service the level is info,
    // with one it is error.
    bool service_running = true;
    LogLevel level = LogLevel::error;
  };
  const QString stored = QString::fromUtf8("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
  // The last row passes a valid hash along with an error and still expects none, so data counts
  // only when the read succeeded.
  const Case cases[] = {
      {"stored hash", QKeychain::NoError, stored.toUtf8(), stored, false},
      {"non-ASCII text", QKeychain::NoError, QString::fromUtf8("h\u00e9").toUtf8(), QString::fromUtf8("h\u00e9"), false},
      {"not UTF-8", QKeychain::NoError, QByteArray("\xff\xfe\x80", 3), std::nullopt, true},
      {"no item: no PIN", QKeychain::EntryNotFound, {}, std::nullopt, false},
      {"no keychain backend", QKeychain::NoBackendAvailable, {}, std::nullopt, true, true, LogLevel::info},
      {"not implemented", QKeychain::NotImplemented, {}, std::nullopt, true, true, LogLevel::info},
      // What libsecret answers on a desktop where no Secret Service runs.
      {"no service on the bus", QKeychain::OtherError, {}, std::nullopt, true, false, LogLevel::info},
      {"denied by the user", QKeychain::AccessDeniedByUser, {}, std::nullopt, true},
      {"denied", QKeychain::AccessDenied, {}, std::nullopt, true},
      {"other failure", QKeychain::OtherError, stored.toUtf8(), std::nullopt, true},
  };
  for (const Case& c : cases) {
    const PinHashRead read = pin_hash_from_keychain(c.error, c.data, "details", c.service_running);
    EXPECT_EQ(read.hash, c.hash) << c.name;
    EXPECT_EQ(!read.problem.isEmpty(), c.logged) << c.name;
    // The level is compared only where there is a problem to log.
    if (c.logged) EXPECT_EQ(read.level, c.level) << c.name;
    // A failure of a running service keeps the service's own words.
    if (c.logged && c.error != QKeychain::NoError && c.level == LogLevel::error) {
      EXPECT_TRUE(read.problem.contains("details")) << c.name;
    }
  }
}

}  // namespace
}  // namespace travik::app
