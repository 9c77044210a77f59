#include "review/logic/pending_replays.h"

#include <gtest/gtest.h>

#include "fake_blob_store.h"

namespace travik::review {
namespace {

const QString kReplaysKey = QStringLiteral("travik_pending_review_replays");

constexpr const char* kThreeEntries = R"([
  {"cardId": "c1", "rating": "good", "userId": "local", "now": "2024-05-01T12:34:56.789Z", "durationMs": 1234},
  {"cardId": "c2", "rating": "again", "userId": "local", "now": "2024-05-01T12:35:00.000Z", "durationMs": 0},
  {"cardId": "c3", "rating": "meh", "userId": "u", "now": "2024-05-01T12:36:00.000Z", "durationMs": 2147483647}
])";

TEST(PendingReplays, OnlyTheFailedEntryStays) {
  FakeBlobStore store;
  store.values.insert(kReplaysKey, kThreeEntries);
  PendingReplays queue(store);
  const auto replays = queue.take_all();
  ASSERT_EQ(replays.size(), 3u);
  EXPECT_FALSE(store.values.contains(kReplaysKey));
  EXPECT_EQ(replays[2].duration_ms, 2147483647);

  std::vector<PendingReplay> failed;
  for (const auto& replay : replays) {
    if (replay.card_id == "c2") failed.push_back(replay);  // the core refused this one
  }
  queue.put_back(failed);
  const auto again = PendingReplays(store).take_all();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], replays[1]);
}

TEST(PendingReplays, UndecodableValueIsLeftUntouched) {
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
    EXPECT_TRUE(PendingReplays(store).take_all().empty()) << bad;
    EXPECT_EQ(store.values.value(kReplaysKey), QByteArray(bad)) << bad;
  }
}

TEST(PendingReplays, UnknownRatingIsReplayedAsGood) {
  EXPECT_EQ(replay_rating("again"), Rating::Again);
  EXPECT_EQ(replay_rating("hard"), Rating::Hard);
  EXPECT_EQ(replay_rating("easy"), Rating::Easy);
  EXPECT_EQ(replay_rating("meh"), Rating::Good);
  EXPECT_EQ(replay_rating("Again"), Rating::Good);
}

}  // namespace
}  // namespace travik::review
