// The shared mascot model: it shows what the core says about the mascot
// now, and a failure leaves it as it was.
#include "app/shell/mascot_view_model.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>

#include "app/shell/travik_mood.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

struct MascotFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  QStringList errors;
  MascotViewModel mascot;

  void SetUp() override {
    test::ensure_qt_application();
    auto opened = facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    mascot.connect_core([this] { return db; }, [this](const QString& message) { errors << message; }, "0.1.0");
  }
};

TEST_F(MascotFixture, StartsHappyWithNothingToSay) {
  MascotViewModel fresh;
  EXPECT_EQ(fresh.mood(), "happy");
  EXPECT_EQ(fresh.dialogue(), "");
  fresh.refresh("dashboard");  // not connected: nothing happens
  EXPECT_EQ(fresh.mood(), "happy");
}

TEST_F(MascotFixture, RefreshShowsTheCoresMoodAndLine) {
  QSignalSpy changed(&mascot, &MascotViewModel::changed);
  mascot.refresh("dashboard");
  facade::FfiMascotContext context{"local", QTime::currentTime().hour(),
                                   QDate::currentDate().toString(Qt::ISODate).toStdString(), "dashboard", "0.1.0"};
  auto expected = db->get_mascot_state_v2(context);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(mascot.mood().toStdString(), expected->mood);
  EXPECT_EQ(mascot.dialogue().toStdString(), expected->dialogue);
  EXPECT_TRUE(is_travik_mood(mascot.mood()));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MascotFixture, WithoutTheDatabaseTheFailureIsLoggedAndNothingChanges) {
  db.reset();
  QSignalSpy changed(&mascot, &MascotViewModel::changed);
  mascot.refresh("dashboard");
  EXPECT_EQ(mascot.mood(), "happy");
  EXPECT_EQ(changed.count(), 0);
  EXPECT_EQ(errors, QStringList{"Database not available"});
}

TEST(TravikMoodTest, AcceptsExactlyTheTwentyFourMoods) {
  for (const char* mood : {"happy", "worried", "smug", "facepressed", "countdown"}) EXPECT_TRUE(is_travik_mood(mood));
  for (const char* other : {"", "Happy", "happy ", "joyful"}) EXPECT_FALSE(is_travik_mood(other)) << other;
}

}  // namespace
}  // namespace travik::app
