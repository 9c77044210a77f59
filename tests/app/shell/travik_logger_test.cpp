#include "app/shell/travik_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QThread>
#include <QTimeZone>

#include "tests/app/shell/qt_application.h"
#include "tests/support/time_zone.h"

namespace travik::app {
namespace {

TEST(TravikLoggerTest, KeepsTheNewest200Entries) {
  test::ensure_qt_application();
  TravikLogger logger{AppClock::system()};
  for (int i = 1; i <= 201; ++i) logger.info(QString::number(i), "fill");
  ASSERT_EQ(logger.entries().size(), 200u);
  EXPECT_EQ(logger.entries().front().message, "2");
  EXPECT_EQ(logger.entries().back().message, "201");
  logger.error("", "");
  EXPECT_EQ(logger.entries().size(), 200u);
  EXPECT_EQ(logger.error_count(), 1);
}

TEST(TravikLoggerTest, LevelTextsAreExact) {
  EXPECT_EQ(log_level_from_raw("DEBUG"), LogLevel::debug);
  EXPECT_EQ(log_level_from_raw("INFO"), LogLevel::info);
  EXPECT_EQ(log_level_from_raw("ERROR"), LogLevel::error);
  EXPECT_FALSE(log_level_from_raw("info").has_value());
  EXPECT_FALSE(log_level_from_raw("WARN").has_value());
}

TEST(TravikLoggerTest, EntriesFromWorkerThreadsArriveOnTheMainThread) {
  test::ensure_qt_application();
  TravikLogger logger{AppClock::system()};
  std::unique_ptr<QThread> worker(QThread::create([&logger] {
    for (int i = 0; i < 50; ++i) logger.error("worker failure", "syncJob");
  }));
  worker->start();
  worker->wait();
  // Nothing touched the list off the main thread; the entries are queued.
  EXPECT_TRUE(logger.entries().empty());
  test::process_events();
  EXPECT_EQ(logger.entries().size(), 50u);
  EXPECT_EQ(logger.entries().back().context, "syncJob");
}

// Each entry is stamped with the local time of the logger's clock.
TEST(TravikLoggerTest, CopiedTextIsNewestFirstAfterAHeader) {
  test::ensure_qt_application();
  const testing::ScopedTimeZone zone("Asia/Tokyo");  // UTC+9, no summer time
  QDateTime now(QDate(2026, 3, 1), QTime(6, 4, 5, 678), QTimeZone::utc());
  TravikLogger logger{AppClock([&now] { return now; })};
  // The build goes in the brackets, not the version a second time.
  EXPECT_EQ(logger.copy_text("2.4.0", "317"), "Travik 2.4.0 (317)\n\n");
  EXPECT_EQ(logger.copy_text("", ""), "Travik ? (?)\n\n");
  logger.info("first", "a");
  now = now.addSecs(90);
  logger.error("second", "b");
  const QStringList lines = logger.copy_text("2.4.0", "317").split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "Travik 2.4.0 (317)");
  EXPECT_EQ(lines[2], "[15:05:35.678] [ERROR] [b] second");
  EXPECT_EQ(lines[3], "[15:04:05.678] [INFO] [a] first");
  logger.clear();
  EXPECT_TRUE(logger.entries().empty());
}

// What reached the handler that was installed before the capture (in the
// application: Qt's own, which prints to stderr).
QStringList printed;
void record_printed(QtMsgType, const QMessageLogContext&, const QString& message) { printed << message; }

std::vector<QString> messages_of(const TravikLogger& logger) {
  std::vector<QString> messages;
  for (const LogEntry& entry : logger.entries()) messages.push_back(entry.message);
  return messages;
}

TEST(QtMessageCaptureTest, WarningsBecomeErrorEntriesAndStillReachStderr) {
  test::ensure_qt_application();
  const QtMessageHandler before = qInstallMessageHandler(record_printed);
  printed.clear();
  TravikLogger logger{AppClock::system()};
  {
    QtMessageCapture capture(logger);
    qWarning("disk almost full");
    qCritical("cannot write the snapshot");
    qInfo("loaded 3 decks");
    qDebug("frame drawn");
    // The logger's own line of an error goes to stderr only, not back in.
    logger.error("import failed", "importFile");
  }
  qWarning("after the capture");
  qInstallMessageHandler(before);

  EXPECT_EQ(messages_of(logger),
            (std::vector<QString>{"disk almost full", "cannot write the snapshot", "import failed"}));
  for (const LogEntry& entry : logger.entries()) EXPECT_EQ(entry.level, LogLevel::error);
  // The source line where the build records it (debug builds), else the category.
  const QString context = logger.entries().front().context;
  EXPECT_TRUE(context.startsWith("travik_logger_test.cpp:") || context == "default") << context.toStdString();
  EXPECT_EQ(printed, (QStringList{"disk almost full", "cannot write the snapshot", "loaded 3 decks", "frame drawn",
                                  "[importFile] import failed", "after the capture"}));
}

// QML's warnings and every console line reach the log at their own level,
// under the line of the QML file that wrote them.
TEST(QtMessageCaptureTest, QmlWarningsAndConsoleLinesReachTheLogAtTheirLevel) {
  test::ensure_qt_application();
  const QtMessageHandler before = qInstallMessageHandler(record_printed);
  TravikLogger logger{AppClock::system()};
  {
    QtMessageCapture capture(logger);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\n"
        "QtObject {\n"
        "  property int size: missingValue\n"
        "  Component.onCompleted: {\n"
        "    console.log('deck list drawn')\n"
        "    console.debug('3 rows shown')\n"
        "    console.info('deck imported')\n"
        "    console.warn('no deck to show')\n"
        "    console.error('the deck could not be read')\n"
        "  }\n"
        "}\n",
        QUrl("qrc:/travik/shell/Probe.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
  }
  qInstallMessageHandler(before);

  struct Case {
    const char* message;  // what the entry's message holds
    LogLevel level;
  };
  const Case cases[] = {
      {"missingValue is not defined", LogLevel::error},
      {"deck list drawn", LogLevel::debug},
      {"3 rows shown", LogLevel::debug},
      {"deck imported", LogLevel::info},
      {"no deck to show", LogLevel::error},
      {"the deck could not be read", LogLevel::error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto& entries = logger.entries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const LogEntry& entry) { return entry.message.contains(c.message); });
    ASSERT_NE(found, entries.end()) << logger.copy_text("", "").toStdString();
    EXPECT_EQ(found->level, c.level);
    EXPECT_TRUE(found->context.startsWith("Probe.qml:")) << found->context.toStdString();
  }
  EXPECT_EQ(logger.entries().size(), std::size(cases)) << logger.copy_text("", "").toStdString();
}

}  // namespace
}  // namespace travik::app
