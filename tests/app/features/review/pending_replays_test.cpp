/*
 * Checks the stored queue of ratings that still have to be replayed into the core. take_all
 * decodes the list and removes it from the store, the caller replays the entries, and put_back
 * stores those that failed. A value that cannot be decoded comes back as an error and stays
 * stored, which keeps it apart from an empty queue.
 */
#include "review/logic/pending_replays.h"

#include <gtest/gtest.h>

#include "fake_blob_store.h"

namespace travik::review {
namespace {

const QString kReplaysKey = QStringLiteral("travik_pending_review_replays");

// The third entry holds two edge cases that must still decode: an unknown rating, and the largest
// duration a signed 32-bit integer can hold.
constexpr const char* kThreeEntries = R"([
  {"cardId": "c1", "rating": "good", "userId": "local", "now": "2024-05-01T12:34:56.789Z", "durationMs": 1234},
  {"cardId": "c2", "rating": "again", "userId": "local", "now": "2024-05-01T12:35:00.000Z", "durationMs": 0},
  {"cardId": "c3", "rating": "meh", "userId": "u", "now": "2024-05-01T12:36:00.000Z", "durationMs": 2147483647}
])";

TEST(PendingReplays, OnlyTheFailedEntryStays) {
  FakeBlobStore store;
  store.values.insert(kReplaysKey, kThreeEntries);
  PendingReplays queue(store);
  const auto taken = queue.take_all();
  ASSERT_TRUE(taken.has_value());
  const auto& replays = *taken;
  ASSERT_EQ(replays.size(), 3u);
  // Taking empties the store at once, so entries that fail afterwards survive only if put_back is
  // called.
  EXPECT_FALSE(store.values.contains(kReplaysKey));
  EXPECT_EQ(replays[2].duration_ms, 2147483647);

  std::vector<PendingReplay> failed;
  for (const auto& replay : replays) {
    if (replay.card_id == "c2") failed.push_back(replay);  // the core refused this one
  }
  queue.put_back(failed);
  // A second queue object over the same store shows that the entry was written there and not just
  // kept in memory.
  const auto again = PendingReplays(store).take_all();
  ASSERT_TRUE(again.has_value());
  ASSERT_EQ(again->size(), 1u);
  EXPECT_EQ((*again)[0], replays[1]);
}

// Queued ratings that cannot be read are not stored: the queue says so, so
// that the session can report it, and keeps them for a later version.
TEST(PendingReplays, UndecodableValueIsReportedAndLeftUntouched) {
  // Besides broken JSON and an object in place of the list, the entries have a duration that is
  // missing, fractional, or one past 2147483647.
  const char* bad_values[] = {
      "not json",
      R"({"cardId": "c1"})",
      R"([{"cardId": "c1", "rating": "good", "userId": "local", "now": "x"}])",
      R"([{"cardId": "c1", "rating": "good", "userId": "local", "now": "x", "durationMs": 1.5}])",
      R"([{"cardId": "c1", "rating": "good", "userId": "local", "now": "x", "durationMs": 2147483648}])",
  };
  for (const char* bad : bad_values) {
    FakeBlobStore store;
    store.values.insert(kReplaysKey, bad);
    const auto taken = PendingReplays(store).take_all();
    ASSERT_FALSE(taken.has_value()) << bad;
    EXPECT_TRUE(taken.error().contains("travik_pending_review_replays")) << bad;
    EXPECT_EQ(store.values.value(kReplaysKey), QByteArray(bad)) << bad;
  }
}

TEST(PendingReplays, NothingQueuedIsAnEmptyListNotAnError) {
  FakeBlobStore store;
  const auto none = PendingReplays(store).take_all();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  store.values.insert(kReplaysKey, "[]");
  const auto empty = PendingReplays(store).take_all();
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
}

// Matching is exact and case-sensitive, so "Again" falls back to Good just as "meh" does.
TEST(PendingReplays, UnknownRatingIsReplayedAsGood) {
  EXPECT_EQ(replay_rating("again"), Rating::Again);
  EXPECT_EQ(replay_rating("hard"), Rating::Hard);
  EXPECT_EQ(replay_rating("easy"), Rating::Easy);
  EXPECT_EQ(replay_rating("meh"), Rating::Good);
  EXPECT_EQ(replay_rating("Again"), Rating::Good);
}

}  // namespace
}  // namespace travik::review
