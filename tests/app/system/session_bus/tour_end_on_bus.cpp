// The tour shown after the first run (existing decks, or replayed from the
// settings), with a notification server on a private session bus: finishing
// or skipping it asks for notifications at once, so reminders start now.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/travik_app.h"
#include "tests/app/shell/app_paths_in.h"
#include "tests/app/shell/qt_application.h"
#include "tests/support/notification_test_server.h"
#include "tests/support/scoped_data_home.h"

namespace travik::app {
namespace {

struct TourEndFixture : ::testing::Test {
  travik::testing::ScopedDataHome data_home;
  QTemporaryDir root;
  AppPaths paths;
  travik::testing::NotificationTestServer server;

  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(server.start());
    paths = test::app_paths_in(root);
    // Onboarding completed by existing decks: the tour is still to come.
    QSettings settings(paths.settings_file, QSettings::IniFormat);
    settings.setValue("travik.onboarding.completed", true);
  }
  bool authorized() const {
    return QSettings(paths.settings_file, QSettings::IniFormat).value("travik.notif.authorized").toBool();
  }
};

TEST_F(TourEndFixture, FinishingTheTourAsksForNotifications) {
  TravikApp app(paths, UiScreenRequest{}, AppClock::system());
  ASSERT_TRUE(app.shows_tour());
  app.finishTour();
  EXPECT_FALSE(app.shows_tour());
  EXPECT_TRUE(QTest::qWaitFor([&] { return authorized(); }, 5000)) << "notifications were not asked for";
}

}  // namespace
}  // namespace travik::app
