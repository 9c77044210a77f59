// The window a start shows while an earlier Travik holds the instance and
// does not answer: it closes by itself once that one has ended (the start
// goes on) or answers again (it takes the items), and the learner gives the
// start up by its button, by keyboard or by closing the window.
#include "app/shell/links/earlier_instance_notice.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/shell/links/single_instance.h"

namespace travik::app {
namespace {

// The notice once it shows and has the keyboard.
QQuickWindow* shown_notice() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->objectName() == "earlierInstanceNotice" && window->isExposed() && window->isActive()) {
      return qobject_cast<QQuickWindow*>(window);
    }
  }
  return nullptr;
}

QQuickItem* item_named(QQuickItem* root, const QString& name) {
  if (root->objectName() == name) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = item_named(child, name)) return found;
  }
  return nullptr;
}

class EarlierInstanceNoticeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "earlier_instance_notice_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(earlier_->take_lock());
    since_start_.start();
  }
  QString socket() const { return dir_.filePath("travik.sock"); }

  // Runs `act` on the notice once it shows, then waits with it for the
  // outcome; `shown` tells whether it showed at all.
  EarlierInstance wait_and(const std::function<void(QQuickWindow&)>& act, bool* shown = nullptr) {
    auto watching = std::make_shared<QTimer>();
    watching->setInterval(20);
    QObject::connect(watching.get(), &QTimer::timeout, [watching, act, shown] {
      QQuickWindow* notice = shown_notice();
      if (!notice) return;
      watching->stop();
      if (shown) *shown = true;
      act(*notice);
    });
    watching->start();
    SingleInstance start(socket());
    return wait_with_notice(start, {"travik://open-deck?id=d1"}, dir_.filePath("settings.ini"), since_start_);
  }

  QTemporaryDir dir_;
  std::unique_ptr<SingleInstance> earlier_ = std::make_unique<SingleInstance>(socket());
  QElapsedTimer since_start_;
};

TEST_F(EarlierInstanceNoticeTest, TheLearnerGivesTheStartUpByButtonKeyOrClose) {
  struct Case {
    const char* name;
    std::function<void(QQuickWindow&)> act;
  };
  const auto click_close = [](QQuickWindow& notice) {
    QQuickItem* close = item_named(notice.contentItem(), "earlierInstanceClose");
    EXPECT_NE(close, nullptr);
    if (!close) {
      notice.close();  // ends the wait all the same
      return;
    }
    QTest::mouseClick(&notice, Qt::LeftButton, {},
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
  };
  const Case cases[] = {
      {"Close clicked", click_close},
      {"Return on Close, which has the focus", [](QQuickWindow& notice) { QTest::keyClick(&notice, Qt::Key_Return); }},
      {"Space on Close", [](QQuickWindow& notice) { QTest::keyClick(&notice, Qt::Key_Space); }},
      {"Escape", [](QQuickWindow& notice) { QTest::keyClick(&notice, Qt::Key_Escape); }},
      {"the window closed", [](QQuickWindow& notice) { notice.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool shown = false;
    EXPECT_EQ(wait_and(c.act, &shown), EarlierInstance::not_answering);
    EXPECT_TRUE(shown);
  }
}

TEST_F(EarlierInstanceNoticeTest, ItClosesByItselfOnceTheEarlierOneHasEnded) {
  bool shown = false;
  EXPECT_EQ(wait_and([this](QQuickWindow&) { earlier_.reset(); }, &shown), EarlierInstance::none);
  EXPECT_TRUE(shown);
  EXPECT_EQ(shown_notice(), nullptr);
}

TEST_F(EarlierInstanceNoticeTest, AnEarlierOneThatAnswersAgainTakesTheItems) {
  QSignalSpy received(earlier_.get(), &SingleInstance::argumentsReceived);
  EXPECT_EQ(wait_and([this](QQuickWindow&) { ASSERT_TRUE(earlier_->listen()); }), EarlierInstance::took_over);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received[0][0].toStringList(), QStringList{"travik://open-deck?id=d1"});
}

}  // namespace
}  // namespace travik::app
