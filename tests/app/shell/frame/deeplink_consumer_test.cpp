/*
 * Checks when a DeeplinkConsumer takes intents of its kind from the deferred queue and hands them
 * on through its received signal. A consumer is built in QML's order, and completion is the step
 * that lets it take what waited. Intents stay queued when the consumer is gone or its kind is
 * unknown.
 */
#include "app/shell/frame/deeplink_consumer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

struct ConsumerFixture : ::testing::Test {
  void SetUp() override { test::ensure_qt_application(); }
  // Declared before `intents`, which is built from it and so must be destroyed first.
  DeferredDeeplinkQueue queue{[] { return true; }};
  DeeplinkIntents intents{queue};

  // As QML builds it: properties first, then completion.
  std::unique_ptr<DeeplinkConsumer> consumer_for(const QString& kind) {
    auto consumer = std::make_unique<DeeplinkConsumer>();
    consumer->classBegin();
    consumer->set_intents(&intents);
    consumer->set_kind(kind);
    return consumer;
  }
};

TEST_F(ConsumerFixture, AScreenTakesWhatWaitedOnlyOnceItIsComplete) {
  queue.enqueue(DeeplinkIntent::friend_invite("amy"));
  auto consumer = consumer_for("friendInvite");
  QSignalSpy received(consumer.get(), &DeeplinkConsumer::received);
  EXPECT_EQ(received.count(), 0);  // its handler may not be connected yet
  consumer->componentComplete();
  ASSERT_EQ(received.count(), 1);
  // The signal's first argument carries the invite's payload, here "amy".
  EXPECT_EQ(received[0][0].toString(), "amy");
  EXPECT_TRUE(queue.queued().empty());
}

TEST_F(ConsumerFixture, AGoneScreenLeavesNewIntentsQueued) {
  {
    // The inner scope destroys the completed consumer before anything is enqueued.
    auto consumer = consumer_for("deckPreload");
    consumer->componentComplete();
  }
  queue.enqueue(DeeplinkIntent::deck_preload("spanish-101"));
  EXPECT_EQ(queue.queued().size(), 1u);
}

TEST_F(ConsumerFixture, AnUnknownKindTakesNothing) {
  queue.enqueue(DeeplinkIntent::friend_invite("amy"));
  auto consumer = consumer_for("openAddFriend");
  QSignalSpy received(consumer.get(), &DeeplinkConsumer::received);
  consumer->componentComplete();
  EXPECT_EQ(received.count(), 0);
  EXPECT_EQ(queue.queued().size(), 1u);
}

}  // namespace
}  // namespace travik::app
