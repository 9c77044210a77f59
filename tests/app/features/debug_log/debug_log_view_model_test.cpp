/*
 * Checks the model behind the debug log view: the text it copies, and how it follows and clears a
 * shared logger. The tests write to the logger directly and read the result through the model.
 */
#include "app/features/debug_log/debug_log_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/app/shell/qt_application.h"

namespace travik::features {
namespace {

struct DebugLogFixture : ::testing::Test {
  void SetUp() override {
    app::test::ensure_qt_application();
    services = std::make_unique<app::AppServices>(app::AppServices::Parts{
        .clock = app::AppClock::system(), .logger = &logger, .short_version = "2.4.0", .build = "317"});
    model.set_services(services.get());
  }
  // The services point to the logger and the model to the services, so this order destroys the
  // model first and the logger last.
  app::TravikLogger logger{app::AppClock::system()};
  std::unique_ptr<app::AppServices> services;
  DebugLogViewModel model;
};

TEST_F(DebugLogFixture, CopiesNewestFirstUnderTheVersionAndTheBuild) {
  logger.info("Deck imported", "importFile");
  logger.error("Database failed to open: disk I/O error", "runStartup");
  const QStringList lines = model.copyText().split('\n');
  // Heading, blank line and two entries; a line break at the end would make a fifth, empty line.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "Travik 2.4.0 (317)");
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(lines[2].endsWith("] [ERROR] [runStartup] Database failed to open: disk I/O error"));
  EXPECT_TRUE(lines[3].endsWith("] [INFO] [importFile] Deck imported"));
}

TEST_F(DebugLogFixture, FollowsTheLogAndClearsIt) {
  QSignalSpy changed(&model, &DebugLogViewModel::entriesChanged);
  logger.error("first", "a");
  logger.info("second", "b");
  // Counted without running the event loop, so the signal has to arrive during each log call.
  EXPECT_EQ(changed.count(), 2);
  ASSERT_EQ(model.entries().size(), 2);
  EXPECT_EQ(model.entries()[0].toMap()["message"], "second");
  EXPECT_EQ(model.error_count(), 1);
  model.clear();
  EXPECT_TRUE(logger.entries().empty());
  EXPECT_EQ(model.error_count(), 0);
}

}  // namespace
}  // namespace travik::features
