// Runs on a private session bus (dbus-run-session) with our own server.
#include "app/system/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "tests/app/shell/qt_application.h"
#include "tests/support/notification_test_server.h"

namespace travik::system {
namespace {

// Sends notifications through the session bus and checks both outcomes: without a server, show
// reports an error through its callback; with one, the message arrives whole and a press on it
// comes back as the tapped signal. Answers arrive asynchronously, so the tests run the event loop
// until a callback or signal has come.
TEST(DesktopNotifierTest, WithoutAServerNothingIsShownAndNothingFails) {
  app::test::ensure_qt_application();
  DesktopNotifier notifier;
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
  EXPECT_FALSE(notifier.available());
  QString error;
  bool answered = false;
  notifier.show({"Travik", "body", ""}, [&](const QString& e) {
    error = e;
    answered = true;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
  EXPECT_FALSE(error.isEmpty());
}

TEST(DesktopNotifierTest, NotifyCarriesTheDefaultActionAndTheSoundAndATapComesBack) {
  app::test::ensure_qt_application();
  testing::NotificationTestServer server;
  ASSERT_TRUE(server.start());
  DesktopNotifier notifier;
  EXPECT_TRUE(notifier.available());
  uint id = 0;
  // The empty second argument is the error callback; the third receives the id the server gave,
  // which the presses below need.
  notifier.show({"Travik", "Time to review/now", "/data/travik_notif.wav"}, {}, [&](uint shown) { id = shown; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return id != 0; }, 10000));
  ASSERT_EQ(server.received().size(), 1u);
  const auto& sent = server.received().front();
  EXPECT_EQ(sent.app_name, "Travik");
  EXPECT_EQ(sent.summary, "Travik");
  EXPECT_EQ(sent.body, "Time to review/now");
  EXPECT_EQ(sent.actions.value(0), "default");
  EXPECT_EQ(sent.hints.value("sound-file").toString(), "/data/travik_notif.wav");

  QSignalSpy tapped(&notifier, &DesktopNotifier::tapped);
  server.press(id + 100);  // another program's notification
  server.press(id, "other-action");
  server.press(id);
  ASSERT_TRUE(tapped.wait(10000));
  // Waiting a little longer lets a wrongly forwarded press arrive and be counted.
  QTest::qWait(200);
  EXPECT_EQ(tapped.count(), 1);
}

}  // namespace
}  // namespace travik::system
