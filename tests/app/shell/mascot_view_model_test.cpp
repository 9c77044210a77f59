// The shared mascot model: what the core says about the mascot now, the
// hour's fallback without the core, and the cosmetics it wears.
#include "app/shell/frame/work_pools.h"
#include "app/shell/mascot_view_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

struct MascotFixture : ::testing::Test {
  QTemporaryDir dir;
  std::shared_ptr<facade::TravikDatabase> db;
  QStringList errors;
  QStringList error_contexts;  // of `errors`
  travik::app::WaitingPool pool;
  MascotViewModel mascot;
  QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(15, 0));

  void SetUp() override {
    test::ensure_qt_application();
    auto opened =
        facade::TravikDatabase::open(dir.filePath("travik.db").toStdString(), dir.filePath("media").toStdString());
    ASSERT_TRUE(opened.has_value());
    db = std::move(*opened);
    mascot.connect_core([this] { return db; }, AppClock([this] { return now; }),
                        [this](const QString& message, const QString& context) {
                          errors << message;
                          error_contexts << context;
                        },
                        "0.1.0", &pool);
  }

  // Buys and wears a cosmetic the mascot can draw.
  void wear_party_hat() {
    ASSERT_TRUE(db->award_review_gems("local", 200, false).has_value());
    ASSERT_TRUE(db->update_streak("local", "2026-05-10").has_value());
    ASSERT_TRUE(db->purchase_item("local", "party_hat", 100).has_value());
    ASSERT_TRUE(db->equip_cosmetic("local", "party_hat").has_value());
  }

  bool refreshed(const QString& context = "dashboard") {
    QSignalSpy changed(&mascot, &MascotViewModel::changed);
    mascot.refresh(context);
    return QTest::qWaitFor([&] { return changed.count() > 0; }, 5000);
  }
};

TEST_F(MascotFixture, StartsHappyWithNothingToSayOrWear) {
  MascotViewModel fresh;
  EXPECT_EQ(fresh.mood(), "happy");
  EXPECT_EQ(fresh.dialogue(), "");
  EXPECT_TRUE(fresh.equipped_accessories().isEmpty());
  EXPECT_EQ(fresh.days_since_review(), 0);
}

TEST_F(MascotFixture, RefreshPublishesTheCoresStateAndFacts) {
  // A learner who has never studied: the core's welcome, at any hour.
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(mascot.mood(), "thinking");
  EXPECT_EQ(mascot.dialogue(), "Welcome! Click a deck to start your first review!");
  EXPECT_TRUE(errors.isEmpty());

  // A streak day long ago: the core counts the days since.
  ASSERT_TRUE(db->update_streak("local", "2026-04-20").has_value());
  ASSERT_TRUE(refreshed());
  EXPECT_EQ(mascot.days_since_review(), 20);
  EXPECT_EQ(mascot.longest_streak(), 1);
  EXPECT_FALSE(mascot.completed_today());
}

TEST_F(MascotFixture, ADeckNameReachesTheLineAsItWasTyped) {
  // Studied yesterday in a deck whose name is markup: back on a deck screen
  // the core's line names the deck, character for character (the bubble
  // shows it as plain text).
  const std::string name = "<img src=x onerror=alert(1)>";
  auto deck = db->create_deck("local", name, "");
  ASSERT_TRUE(deck.has_value());
  auto card = db->create_card(deck->id, "Q", "A", "basic");
  ASSERT_TRUE(card.has_value());
  ASSERT_TRUE(db->submit_review(card->id, facade::FfiRating::Good, "local", "2026-05-09T10:00:00.000Z", 3000));
  ASSERT_TRUE(db->update_streak("local", "2026-05-09").has_value());
  ASSERT_TRUE(refreshed("review"));
  EXPECT_EQ(mascot.mood(), "happy");
  EXPECT_NE(mascot.dialogue().indexOf(QString::fromStdString(name)), -1) << mascot.dialogue().toStdString();
}

TEST_F(MascotFixture, WithoutTheCoreTheHourDecides) {
  struct Case {
    QTime time;
    const char* mood;
    const char* line;
  };
  const Case cases[] = {{QTime(9, 0), "encouraging", "You've got this!"},
                        {QTime(5, 30), "sleeping", "zzz..."},
                        {QTime(22, 59), "happy", "Ready to learn!"},
                        {QTime(23, 0), "sleeping", "zzz..."}};
  ASSERT_TRUE(db->update_streak("local", "2026-04-20").has_value());
  ASSERT_TRUE(refreshed());
  db.reset();
  for (const Case& c : cases) {
    now = QDateTime(QDate(2026, 5, 10), c.time);
    mascot.refresh("dashboard");  // applied at once
    EXPECT_EQ(mascot.mood(), c.mood) << c.time.toString().toStdString();
    EXPECT_EQ(mascot.dialogue(), c.line);
    EXPECT_EQ(mascot.days_since_review(), 20);  // the facts stay
  }
}

TEST_F(MascotFixture, UnknownMoodsAreThinking) {
  EXPECT_EQ(MascotViewModel::known_mood("facepressed"), "facepressed");
  for (const char* text : {"", "Happy", "joyful"}) EXPECT_EQ(MascotViewModel::known_mood(text), "thinking") << text;
}

TEST_F(MascotFixture, WornCosmeticsBecomeAccessoriesAndConsumablesDoNot) {
  ASSERT_NO_FATAL_FAILURE(wear_party_hat());
  QSignalSpy changed(&mascot, &MascotViewModel::changed);
  mascot.loadEquippedAccessories();
  ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 5000));
  EXPECT_EQ(mascot.equipped_accessories(), QStringList{"party_hat"});

  db.reset();
  mascot.loadEquippedAccessories();
  EXPECT_TRUE(mascot.equipped_accessories().isEmpty());
}

// A worn cosmetic that cannot be read leaves the mascot bare and tells the
// log why, under the function that read it.
TEST_F(MascotFixture, AFailedReadOfTheCosmeticsIsLoggedUnderItsFunction) {
  ASSERT_NO_FATAL_FAILURE(wear_party_hat());
  auto broken = db->with_store([](store::Connection conn) {
    return facade::lift(conn.execute_batch("ALTER TABLE user_items RENAME TO user_items_gone"));
  });
  ASSERT_TRUE(broken.has_value()) << broken.error().display();
  mascot.loadEquippedAccessories();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 5000));
  EXPECT_EQ(error_contexts, QStringList{"MascotViewModel::loadEquippedAccessories"});
  EXPECT_TRUE(errors[0].startsWith("get_equipped_items failed: ")) << errors[0].toStdString();
  EXPECT_TRUE(mascot.equipped_accessories().isEmpty());
}

TEST_F(MascotFixture, ANewerRefreshWins) {
  mascot.refresh("dashboard");
  db.reset();
  now = QDateTime(QDate(2026, 5, 10), QTime(9, 0));
  mascot.refresh("dashboard");  // the fallback, at once
  EXPECT_EQ(mascot.mood(), "encouraging");
  // The older answer arrives and is dropped.
  pool.waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(mascot.mood(), "encouraging");
}

// The worn items are a load of their own: a newer refresh drops an older
// refresh's answer, never the items'.
TEST_F(MascotFixture, ANewerLoadDropsTheOlderOfItsKindOnly) {
  ASSERT_NO_FATAL_FAILURE(wear_party_hat());
  QSignalSpy answered(&mascot, &MascotViewModel::refreshed);
  mascot.refresh("dashboard");
  mascot.loadEquippedAccessories();
  mascot.refresh("review");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !mascot.busy(); }, 5000));
  EXPECT_EQ(answered.count(), 1);
  EXPECT_EQ(mascot.equipped_accessories(), QStringList{"party_hat"});
  EXPECT_TRUE(errors.isEmpty());
}

}  // namespace
}  // namespace travik::app
