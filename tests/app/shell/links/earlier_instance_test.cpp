// What a start decides about an earlier Travik of the same user: hand
// itself over to one that answers, wait while one that stopped listening (a
// quitting one) still holds the instance lock, run once none does, and hand
// a Travik from before the greeting its items the way it takes them.
#include "app/shell/links/earlier_instance.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/links/single_instance.h"
#include "tests/app/shell/links/as_later_start.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

using std::chrono::milliseconds;

EarlierInstance look_from_later_start(const QString& socket, const QStringList& items, milliseconds wait) {
  return test::as_later_start([&] {
    SingleInstance start(socket);
    return wait_for_earlier_instance(start, items, wait, milliseconds(20));
  });
}

class EarlierInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(dir_.isValid());
  }
  QString socket() const { return dir_.filePath("travik.sock"); }

  QTemporaryDir dir_;
};

TEST_F(EarlierInstanceTest, AnAnsweringInstanceTakesTheItemsAndNoneLetsTheStartRun) {
  {
    SingleInstance running(socket());
    ASSERT_TRUE(running.take_lock());
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::argumentsReceived);
    EXPECT_EQ(look_from_later_start(socket(), {"travik://open-deck?id=d1"}, milliseconds(2000)),
              EarlierInstance::took_over);
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received[0][0].toStringList(), QStringList{"travik://open-deck?id=d1"});
  }
  // It has ended.
  EXPECT_EQ(look_from_later_start(socket(), {}, milliseconds(2000)), EarlierInstance::none);
}

// One that began to quit no longer listens but holds the lock until its
// process ends: a start waits for it (here it never ends) and does not end
// by handing itself to it.
TEST_F(EarlierInstanceTest, AQuittingInstanceIsWaitedForWhileItHoldsTheLock) {
  SingleInstance quitting(socket());
  ASSERT_TRUE(quitting.take_lock());
  ASSERT_TRUE(quitting.listen());
  quitting.stop_listening();
  QSignalSpy received(&quitting, &SingleInstance::argumentsReceived);
  EXPECT_EQ(look_from_later_start(socket(), {}, milliseconds(300)), EarlierInstance::not_answering);
  EXPECT_EQ(received.size(), 0);
  SingleInstance other(socket());
  EXPECT_FALSE(other.take_lock());
}

// A listener that takes connections but never greets: an instance whose
// loop no longer answers (while it holds the lock), or a Travik from before
// the greeting (holding none), which takes the items as it always did.
TEST_F(EarlierInstanceTest, AListenerThatNeverGreets) {
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(socket()));
  QByteArray heard;
  QObject::connect(&silent, &QLocalServer::newConnection, [&] {
    while (QLocalSocket* client = silent.nextPendingConnection()) {
      QObject::connect(client, &QLocalSocket::readyRead, [&heard, client] { heard += client->readAll(); });
    }
  });
  {
    SingleInstance holding(socket());
    ASSERT_TRUE(holding.take_lock());
    EXPECT_EQ(look_from_later_start(socket(), {"travik://open-deck?id=d1"}, milliseconds(300)),
              EarlierInstance::not_answering);
  }
  EXPECT_EQ(look_from_later_start(socket(), {"travik://open-deck?id=d1"}, milliseconds(2000)),
            EarlierInstance::took_over);
  EXPECT_TRUE(QTest::qWaitFor([&] { return heard == "travik-open\ntravik://open-deck?id=d1"; }, 5000)) << heard.data();
}

}  // namespace
}  // namespace travik::app
