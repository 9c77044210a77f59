// Quitting while the revocation list fetch still waits on the network ends
// the process at once instead of when the fetch gives up (after 10 s).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include "tests/app/shell/qt_application.h"

namespace {

void write_file(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

TEST(QuitDuringFetch, TheProcessDoesNotWaitForAStalledFetch) {
  travik::app::test::ensure_qt_application();
  // Takes the connection (the system's backlog accepts it) and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  write_file(home.filePath("config/Travik/settings.ini"), "[General]\ntravik.onboarding.completed=true\n");
  write_file(home.filePath("config/Travik/travik.json"),
             QString(R"({"SupabaseURL": "http://127.0.0.1:%1", "SupabaseAnonKey": "anon"})")
                 .arg(silent.serverPort())
                 .toUtf8());

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("HOME", home.path());
  environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
  environment.insert("XDG_DATA_HOME", home.filePath("data"));
  environment.insert("XDG_RUNTIME_DIR", home.path());
  environment.insert("TRAVIK_STARTUP_PROBE", "quit");  // quits shortly after the first frame

  QProcess app;
  app.setProcessEnvironment(environment);
  app.setProcessChannelMode(QProcess::ForwardedChannels);
  app.start(TRAVIK_APP_BINARY, {});
  // The fetch reaching the server means it is in flight. Start-up before it
  // may be slow on a busy machine; only the way out is measured.
  ASSERT_TRUE(silent.waitForNewConnection(30000));
  QElapsedTimer since_fetch;
  since_fetch.start();
  ASSERT_TRUE(app.waitForFinished(30000));
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0);
  // Waiting for the fetch would have taken its full 10 s timeout.
  EXPECT_LT(since_fetch.elapsed(), 10000);
}

}  // namespace
