// SIGTERM (what a log-out or a shutdown sends) and SIGINT end a running
// Travik, in the middle of a review session, the way Ctrl+Q does: the
// process leaves through its event loop and closes the database (SQLite
// folds its write-ahead log back in and removes it only then).
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "core/facade/travik_database.h"
#include "tests/app/shell/app_process.h"
#include "tests/app/shell/qt_application.h"

namespace {

// A deck with cards due, so that the session the start opens has work.
void seed_deck(const QString& data_dir) {
  QDir().mkpath(data_dir);
  auto db = travik::facade::TravikDatabase::open(QDir(data_dir).filePath("travik.db").toStdString(),
                                                 QDir(data_dir).filePath("media").toStdString());
  ASSERT_TRUE(db.has_value());
  auto deck = (*db)->create_deck("local", "Kanji", "");
  ASSERT_TRUE(deck.has_value());
  for (const char* front : {"one", "two", "three"}) {
    ASSERT_TRUE((*db)->create_card(deck->id, front, "back", "").has_value());
  }
}

TEST(QuitOnSignal, TheApplicationEndsInOrderMidSession) {
  travik::app::test::ensure_qt_application();
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = travik::app::test::app_environment(home);
    const QString data_dir = home.filePath("data/Travik");
    seed_deck(data_dir);
    environment.insert("TRAVIK_STARTUP_PROBE", "1");  // says when start-up has finished

    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(TRAVIK_APP_BINARY, {"-uiScreen=review"});
    QByteArray output;
    while (!output.contains("start-up finished") && app.waitForReadyRead(30000)) output += app.readAll();
    ASSERT_TRUE(output.contains("start-up finished")) << output.toStdString();
    ASSERT_TRUE(QFile::exists(QDir(data_dir).filePath("travik.db-wal")));  // the database is open

    ::kill(static_cast<pid_t>(app.processId()), signal_number);
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(QDir(data_dir).filePath("travik.db-wal"))) << "the database was not closed";
  }
}

}  // namespace
