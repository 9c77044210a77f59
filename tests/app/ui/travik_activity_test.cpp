#include "app/ui/effects/travik_activity.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace travik::ui {
namespace {

// Made once and never destroyed: Qt's own statics may outlive it otherwise.
void ensure_application() {
  static int argc = 1;
  static char name[] = "travik_activity_test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

class TravikActivityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ensure_application(); }

  void SetUp() override {
    window_.resize(200, 200);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  void wait_until_idle(TravikActivity& activity) {
    QSignalSpy changed(&activity, &TravikActivity::userActiveChanged);
    if (activity.user_active()) ASSERT_TRUE(changed.wait(2000));
    ASSERT_FALSE(activity.user_active());
  }

  QWindow window_;
};

TEST_F(TravikActivityTest, StartsActiveAndGoesIdleWithoutInput) {
  TravikActivity activity;
  EXPECT_TRUE(activity.user_active());
  activity.set_idle_after_ms(100);
  wait_until_idle(activity);
}

TEST_F(TravikActivityTest, InputFromThePlatformWakesItUp) {
  TravikActivity activity;
  activity.set_idle_after_ms(100);
  wait_until_idle(activity);
  QTest::mouseMove(&window_, QPoint(50, 60));  // delivered as platform input
  QCoreApplication::processEvents();
  EXPECT_TRUE(activity.user_active());
  wait_until_idle(activity);
  QTest::keyClick(&window_, Qt::Key_A);
  EXPECT_TRUE(activity.user_active());
}

// Qt Quick sends itself hover moves after frames that move items; if those
// counted, an animation would keep itself running for ever.
TEST_F(TravikActivityTest, EventsTheApplicationSendsItselfDoNotCount) {
  TravikActivity activity;
  activity.set_idle_after_ms(100);
  wait_until_idle(activity);
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&window_, &move);
  QHoverEvent hover(QEvent::HoverMove, QPointF(12, 12), QPointF(12, 12), QPointF(10, 10));
  QCoreApplication::sendEvent(&window_, &hover);
  EXPECT_FALSE(activity.user_active());
}

}  // namespace
}  // namespace travik::ui
