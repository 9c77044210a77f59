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

#include "tests/app/shell/app_process.h"
#include "tests/app/shell/qt_application.h"

namespace {

TEST(QuitDuringFetch, TheProcessDoesNotWaitForAStalledFetch) {
  travik::app::test::ensure_qt_application();
  // Takes the connection (the system's backlog accepts it) and never answers.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  QProcessEnvironment environment = travik::app::test::app_environment(home);
  travik::app::test::write_file(home.filePath("config/Travik/travik.json"),
                                QString(R"({"SupabaseURL": "http://127.0.0.1:%1", "SupabaseAnonKey": "anon"})")
                                    .arg(silent.serverPort())
                                    .toUtf8());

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
