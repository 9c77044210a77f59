/*
 * Checks a queue that holds deeplink intents until its readiness callback says yes and a receiver
 * for the intent's kind is registered. The fixture's flag feeds that callback, so a test that
 * turns it on after queueing has to call flush(), while enqueue() and add_receiver() deliver by
 * themselves once it is on. Delivered intents collect in a vector, and queued() shows what still
 * waits.
 */
#include "app/shell/links/deferred_deeplink_queue.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

using IntentKind = DeeplinkIntent::Kind;

struct QueueFixture : ::testing::Test {
  bool ready = false;
  DeferredDeeplinkQueue queue{[this] { return ready; }};
  std::vector<DeeplinkIntent> delivered;
  DeferredDeeplinkQueue::Receiver record = [this](const DeeplinkIntent& intent) { delivered.push_back(intent); };
};

TEST_F(QueueFixture, KeepsTheNewestSixteenUntilReadyThenDeliversInOrder) {
  queue.add_receiver(IntentKind::friend_invite, record);
  // Payloads "1" to "17" are one more than the queue keeps, so the oldest, "1", is dropped and
  // delivery starts at "2".
  for (int i = 1; i <= 17; ++i) queue.enqueue(DeeplinkIntent::friend_invite(QString::number(i)));
  EXPECT_TRUE(delivered.empty());
  ready = true;
  queue.flush();
  ASSERT_EQ(delivered.size(), 16u);
  EXPECT_EQ(delivered.front().payload, "2");
  EXPECT_EQ(delivered.back().payload, "17");
  EXPECT_TRUE(queue.queued().empty());
}

TEST_F(QueueFixture, ReadyQueueDeliversAtOnceAndTwiceForTheSameIntent) {
  ready = true;
  queue.add_receiver(IntentKind::deck_preload, record);
  queue.enqueue(DeeplinkIntent::deck_preload("s"));
  queue.enqueue(DeeplinkIntent::deck_preload("s"));
  EXPECT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(queue.queued().empty());
}

TEST_F(QueueFixture, IntentStaysQueuedUntilAScreenTakesIt) {
  ready = true;
  queue.enqueue(DeeplinkIntent::friend_invite("amy"));
  queue.add_receiver(IntentKind::deck_preload, record);  // a screen for the other kind
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(queue.queued().size(), 1u);

  // Registering delivers the waiting intent within the call, so no flush() is needed before the
  // check.
  int id = queue.add_receiver(IntentKind::friend_invite, record);  // its screen appears
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0], DeeplinkIntent::friend_invite("amy"));

  // From here only the deck_preload receiver is left, so "bob" stays queued although the queue is
  // ready.
  queue.remove_receiver(id);
  queue.enqueue(DeeplinkIntent::friend_invite("bob"));
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_EQ(queue.queued().size(), 1u);
}

TEST(DeeplinkIntentTest, NotificationNamesAndKeys) {
  EXPECT_EQ(DeeplinkIntent::deck_preload("s").notification_name(), "preloadDeck");
  EXPECT_EQ(DeeplinkIntent::deck_preload("s").user_info_key(), "slug");
  EXPECT_EQ(DeeplinkIntent::friend_invite("h").notification_name(), "openAddFriend");
  EXPECT_EQ(DeeplinkIntent::friend_invite("h").user_info_key(), "handle");
}

}  // namespace
}  // namespace travik::app
