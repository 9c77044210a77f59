/*
 * Checks how notifications posted to a NotificationCenter reach its listeners. Posts made on a
 * worker thread wait until the main thread's event loop runs, then arrive there in posting order.
 * A listener that connects after a delivery gets no replay.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>
#include <thread>

#include "app/shell/app_notifications.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

TEST(AppEventsTest, PostsFromAWorkerArriveOnTheMainThreadInOrder) {
  test::ensure_qt_application();
  NotificationCenter events;
  QStringList heard;
  bool all_on_main_thread = true;
  // No context object is given, so the lambda runs on whichever thread emits the signal; the
  // thread check therefore shows where the center emits.
  QObject::connect(&events, &NotificationCenter::posted, [&](const QString& name, const QVariantMap&) {
    heard << name;
    all_on_main_thread = all_on_main_thread && QThread::currentThread() == events.thread();
  });

  std::thread worker([&] {
    events.post(notification_name::cardMutated);
    events.post(notification_name::deckMutated);
  });
  worker.join();
  EXPECT_TRUE(heard.isEmpty());  // nothing runs on the worker
  ASSERT_TRUE(test::wait_until([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard, (QStringList{"travik.cardMutated", "travik.deckMutated"}));
  EXPECT_TRUE(all_on_main_thread);
}

TEST(AppEventsTest, AnObserverThatConnectsAfterTheDeliveryHearsNothing) {
  test::ensure_qt_application();
  NotificationCenter events;
  events.post(notification_name::deckImported);
  // Drains the queue, so the post is already delivered when the spy connects.
  test::process_events();
  QSignalSpy late(&events, &NotificationCenter::posted);
  test::process_events();
  EXPECT_EQ(late.count(), 0);
}

}  // namespace
}  // namespace travik::app
