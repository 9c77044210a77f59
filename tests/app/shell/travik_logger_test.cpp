#include "app/shell/travik_logger.h"

#include <gtest/gtest.h>

#include <QThread>

#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

TEST(TravikLoggerTest, KeepsTheNewest200Entries) {
  test::ensure_qt_application();
  TravikLogger logger;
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
  TravikLogger logger;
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

TEST(TravikLoggerTest, CopiedTextIsNewestFirstAfterAHeader) {
  test::ensure_qt_application();
  TravikLogger logger;
  // The build goes in the brackets, not the version a second time.
  EXPECT_EQ(logger.copy_text("2.4.0", "317"), "Travik 2.4.0 (317)\n\n");
  EXPECT_EQ(logger.copy_text("", ""), "Travik ? (?)\n\n");
  logger.info("first", "a");
  logger.error("second", "b");
  const QStringList lines = logger.copy_text("2.4.0", "317").split('\n');
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "Travik 2.4.0 (317)");
  EXPECT_TRUE(lines[2].endsWith("] [ERROR] [b] second")) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].endsWith("] [INFO] [a] first"));
  logger.clear();
  EXPECT_TRUE(logger.entries().empty());
}

}  // namespace
}  // namespace travik::app
