// The account session in the desktop's real keychain: the program runs on a
// private session bus with gnome-keyring (tests/support/with-keyring), or,
// with TRAVIK_KEYRING_ABSENT, on a bus address that leads nowhere, where
// saving fails and nothing is written anywhere.
#include <gtest/gtest.h>

#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/shell/account/keychain_secret_store.h"
#include "app/shell/account/session_store.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

bool keyring_absent() { return qEnvironmentVariableIsSet("TRAVIK_KEYRING_ABSENT"); }

const QByteArray kSession = R"({"access_token":"secret-access","refresh_token":"secret-refresh"})";

QString save(SessionStore& sessions) {
  std::optional<QString> problem;
  sessions.save("travik.auth.session", kSession, [&](QString p) { problem = p; });
  test::wait_until([&] { return problem.has_value(); }, 20'000);
  return problem.value_or("no answer");
}

std::optional<QByteArray> load(SessionStore& sessions) {
  std::optional<std::optional<QByteArray>> found;
  sessions.load("travik.auth.session", [&](KeychainRead read) {
    found = read.status == KeychainRead::Status::found ? std::optional<QByteArray>(read.data) : std::nullopt;
  });
  test::wait_until([&] { return found.has_value(); }, 20'000);
  return found.value_or(std::nullopt);
}

// Whether any file below the home folder (data, configuration) holds `text`.
bool any_file_holds(const QByteArray& text) {
  QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (file.size() < 16 * 1024 * 1024 && file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) return true;
  }
  return false;
}

TEST(KeyringAccountSession, TheSessionLivesOnlyInTheKeychain) {
  // with-keyring gives a throw-away home; without it, this test makes one.
  QTemporaryDir home;
  if (keyring_absent()) {
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) qputenv(name, home.path().toUtf8());
  }
  test::ensure_qt_application();
  QStringList log;
  {
    KeychainSecretStore store;
    SessionStore sessions(store, [&](const QString& line, const QString&) { log << line; });
    const QString problem = save(sessions);
    if (keyring_absent()) {
      EXPECT_TRUE(problem.startsWith("Failed to store auth session (status ")) << problem.toStdString();
      EXPECT_EQ(load(sessions), std::nullopt);
    } else {
      EXPECT_EQ(problem, "");
    }
  }
  {
    // A new start reads it back (or nothing, without a keychain).
    KeychainSecretStore store;
    SessionStore sessions(store, [&](const QString& line, const QString&) { log << line; });
    EXPECT_EQ(load(sessions), keyring_absent() ? std::nullopt : std::optional(kSession));
    bool removed = false;
    sessions.remove("travik.auth.session", [&] { removed = true; });
    test::wait_until([&] { return removed; }, 20'000);
    EXPECT_EQ(load(sessions), std::nullopt);
  }
  EXPECT_FALSE(any_file_holds("secret-refresh")) << "no token in a file of the data or configuration folders";
}

// Locks the keyring's default collection, as the desktop does after a while
// or at suspend; answers whether it did.
bool lock_default_collection() {
  QDBusInterface service("org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service");
  const QDBusReply<QDBusObjectPath> alias = service.call("ReadAlias", QStringLiteral("default"));
  if (!alias.isValid() || alias.value().path() == "/") return false;
  const QDBusMessage locked = service.call("Lock", QVariant::fromValue(QList<QDBusObjectPath>{alias.value()}));
  return locked.type() == QDBusMessage::ReplyMessage;
}

// A locked keyring holding the session, its unlock prompt cancelled (here
// it cannot be shown at all): the keychain answers "no such item", yet the
// session is there, so the read fails rather than reading as signed out.
// The keyring stays locked: this test comes last.
TEST(KeyringAccountSession, ALockedKeyringWhosePromptIsCancelledIsNoEmptyOne) {
  if (keyring_absent()) GTEST_SKIP() << "needs the keyring";
  test::ensure_qt_application();
  qDBusRegisterMetaType<QList<QDBusObjectPath>>();
  KeychainSecretStore store;
  SessionStore sessions(store, [](const QString&, const QString&) {});
  ASSERT_EQ(save(sessions), "");
  ASSERT_TRUE(lock_default_collection());

  std::optional<KeychainRead> read;
  sessions.load("travik.auth.session", [&](KeychainRead r) { read = r; });
  test::wait_until([&] { return read.has_value(); }, 30'000);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->status, KeychainRead::Status::failed) << "status " << static_cast<int>(read->status);
  EXPECT_FALSE(read->problem.isEmpty());
}

}  // namespace
}  // namespace travik::app
