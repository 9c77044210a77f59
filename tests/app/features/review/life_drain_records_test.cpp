/*
 * Plays runs into per-deck records that are stored as one JSON object under a single key, and
 * checks the records, the answer to each run and the stored bytes. A store outlives the records
 * made over it, so making a second LifeDrainRecords over the same store acts as a restart. The
 * clock is fixed, which makes the time of each recorded run exactly 100.
 */
#include "review/logic/life_drain_records.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "fake_blob_store.h"

namespace travik::review {
namespace {

const QString kKey = QStringLiteral("travik.lifedrain.records.v1");

// 2001-01-01T00:01:40Z: 100 s after the reference date.
const QDateTime kNow(QDate(2001, 1, 1), QTime(0, 1, 40), QTimeZone::utc());

// The records work on the caller's store, so the store must be declared first and live longer.
LifeDrainRecords make_records(FakeBlobStore& store) { return LifeDrainRecords(store, app::AppClock::fixed(kNow)); }

TEST(LifeDrainRecords, FirstRunCreatesTheRecordAndIsANewBest) {
  FakeBlobStore store;
  auto records = make_records(store);
  // The arguments after the deck are score, cards survived, accuracy and highest combo. A record
  // lists its bests in the same order, then the number of runs and the time of the last one.
  const auto run = records.record_run("deck-a", 0, 0, 0, 0);
  EXPECT_FALSE(run.previous_deck_best);
  // Even a score of 0 is a new best here, because "no earlier best" is an empty optional and not a
  // 0 that would have to be beaten.
  EXPECT_TRUE(run.is_new_deck_best(0));
  EXPECT_EQ(records.records().at("deck-a"), (LifeDrainRecord{0, 0, 0, 0, 1, 100}));
  EXPECT_EQ(store.writes, 1);
}

TEST(LifeDrainRecords, EachBestIsKeptOnItsOwn) {
  FakeBlobStore store;
  auto records = make_records(store);
  records.record_run("deck-a", 877, 7, 77, 4);
  const auto run = records.record_run("deck-a", 500, 3, 90, 9);
  EXPECT_EQ(run.previous_deck_best, 877);
  EXPECT_FALSE(run.is_new_deck_best(500));
  // Score and cards stay from the first run (877, 7), accuracy and combo come from the second (77
  // to 90, 4 to 9), and the run count is 2.
  EXPECT_EQ(records.records().at("deck-a"), (LifeDrainRecord{877, 7, 90, 9, 2, 100}));
  // A tie is not a new best.
  EXPECT_FALSE(records.record_run("deck-a", 877, 0, 0, 0).is_new_deck_best(877));
}

TEST(LifeDrainRecords, SurvivesAReloadInTheStoredForm) {
  FakeBlobStore store;
  make_records(store).record_run("deck-a", 1200, 11, 92, 6);
  // Reads the raw bytes, because the member names and number types are the stored format: renaming
  // a member would lose the records already saved.
  const auto stored = QJsonDocument::fromJson(store.values.value(kKey)).object();
  const QJsonObject entry = stored.value("deck-a").toObject();
  EXPECT_EQ(entry.value("bestScore").toInteger(), 1200);
  EXPECT_EQ(entry.value("totalRuns").toInteger(), 1);
  EXPECT_DOUBLE_EQ(entry.value("lastPlayed").toDouble(), 100);
  EXPECT_EQ(make_records(store).records().at("deck-a"), (LifeDrainRecord{1200, 11, 92, 6, 1, 100}));
}

TEST(LifeDrainRecords, ABadEntryIsSkippedAndKeptNotTheWholeStore) {
  FakeBlobStore store;
  // Only "good" can be read. The others lack a date, hold text or a fraction where a whole number
  // is needed, or are no object at all.
  store.values.insert(kKey, R"({
    "good": {"bestScore": 900, "bestCardsSurvived": 8, "bestAccuracy": 80,
             "bestMaxCombo": 5, "totalRuns": 3, "lastPlayed": 12.5},
    "no-date": {"bestScore": 1500, "bestCardsSurvived": 1, "bestAccuracy": 1,
                "bestMaxCombo": 1, "totalRuns": 1},
    "text-score": {"bestScore": "9", "bestCardsSurvived": 1, "bestAccuracy": 1,
                   "bestMaxCombo": 1, "totalRuns": 1, "lastPlayed": 1},
    "fraction": {"bestScore": 1.5, "bestCardsSurvived": 1, "bestAccuracy": 1,
                 "bestMaxCombo": 1, "totalRuns": 1, "lastPlayed": 1},
    "not-an-object": 7
  })");
  auto records = make_records(store);
  ASSERT_EQ(records.records().size(), 1u);
  EXPECT_EQ(records.records().at("good").best_score, 900);

  records.record_run("other", 10, 0, 0, 0);
  const auto saved = QJsonDocument::fromJson(store.values.value(kKey)).object();
  // QJsonObject gives its keys sorted, hence this order. Saving a new run must write the four
  // unreadable entries back beside the readable ones, so that nothing is lost.
  EXPECT_EQ(saved.keys(), (QStringList{"fraction", "good", "no-date", "not-an-object", "other", "text-score"}));
  EXPECT_EQ(saved.value("no-date").toObject().value("bestScore").toInteger(), 1500);
}

TEST(LifeDrainRecords, UnreadableValueStartsEmpty) {
  FakeBlobStore store;
  store.values.insert(kKey, "not json");
  EXPECT_TRUE(make_records(store).records().empty());
  // Valid JSON this time, but an array where an object keyed by deck is expected. New records are
  // made for each value, so each check reads the store afresh.
  store.values.insert(kKey, "[1, 2]");
  EXPECT_TRUE(make_records(store).records().empty());
}

TEST(LifeDrainRecords, TheOverallBestIsTheHighestOfAnyDeck) {
  FakeBlobStore store;
  auto records = make_records(store);
  // Before the first run there is no best at all, not a best of 0.
  EXPECT_FALSE(records.overall_best());
  records.record_run("deck-a", 1200, 0, 0, 0);
  // A first run on another deck is that deck's best, but not the overall one.
  const auto run = records.record_run("deck-b", 900, 0, 0, 0);
  EXPECT_TRUE(run.is_new_deck_best(900));
  EXPECT_EQ(records.overall_best()->best_score, 1200);
  // Deck-b goes from 900 to 1300 and passes deck-a's 1200, so the overall best moves to another
  // deck.
  records.record_run("deck-b", 1300, 0, 0, 0);
  EXPECT_EQ(records.overall_best()->best_score, 1300);
}

}  // namespace
}  // namespace travik::review
