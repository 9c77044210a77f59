// More tutor replies waiting on a slow model at once than the machine has
// cores: the window still paints, and Stop ends each call at once. The chats
// run as the application runs them, on the services' pools.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <memory>
#include <vector>

#include "app/features/tutor/chat_view_model.h"
#include "app/shell/frame/app_services.h"
#include "tests/app/shell/documented_settings_file.h"
#include "tests/support/facade_fixture.h"
#include "tests/support/llm_test_server.h"

namespace travik::features::tutor {
namespace {

using travik::testing::ScriptedReply;

// Upper bounds, checked once the awaited event has come.
constexpr qint64 kRepaintMilliseconds = 100;
constexpr qint64 kStopMilliseconds = 200;
// Only keeps a hang from blocking the run. The limits above are compared with measured times, so a
// slow machine fails with a figure instead of a timeout.
constexpr int kEventWaitMilliseconds = 30000;

class ChatStopUnderLoadTest : public travik::testing::FacadeTest {
 protected:
  static void SetUpTestSuite() {
    // Qt picks its platform when the application object is built, so this must come first. The
    // renderer likewise has to be chosen before the first window exists.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The software renderer: the one that paints with worker threads.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does,
    // which here is to the end of the process.
    static int argc = 1;
    static char name[] = "chat_stop_under_load_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QGuiApplication(argc, argv);
  }

  void SetUp() override {
    FacadeTest::SetUp();
    // The server's address is known only at run time, so the file is written here, before a test
    // makes its chats.
    settings_.write(QByteArray("[General]\nai_base_url=") + QByteArray::fromStdString(server_.base_url()) +
                    "\nai_model=llama3\n");
  }
  // The chats hold a pointer to services_, so they go while it is still alive.
  void TearDown() override { chats_.clear(); }

  // A whole window's worth of pixels, repainted when `face` changes colour.
  QQuickWindow* show_window() {
    // Kept as a member so that a test can still read errorString() when no window came out.
    component_ = std::make_unique<QQmlComponent>(&engine_);
    component_->setData(R"(
      import QtQuick
      Window {
        width: 1440; height: 900; visible: true
        Rectangle { objectName: "face"; anchors.fill: parent; color: "red" }
      })",
                        QUrl());
    window_.reset(qobject_cast<QQuickWindow*>(component_->create()));
    return window_.get();
  }

  // One line of the model's stream, ended by its newline. The content is pasted in without
  // escaping, so it must already be valid inside a JSON string.
  static std::string line(const std::string& content) {
    return R"({"model":"llama3","message":{"role":"assistant","content":")" + content +
           R"("},"done":false})"
           "\n";
  }

  app::test::DocumentedSettingsFile settings_;
  // With 8 cores this makes 10 calls and a server built for 12. It must stay declared above
  // server_, whose initialiser reads it.
  const int calls_ = QThread::idealThreadCount() + 2;
  travik::testing::LlmTestServer server_{static_cast<std::size_t>(calls_ + 2)};
  app::AppServices services_{app::AppServices::Parts{.clock = app::AppClock::system(), .core = [this] { return db_; }}};
  QQmlEngine engine_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QQuickWindow> window_;
  std::vector<std::unique_ptr<ChatViewModel>> chats_;
};

TEST_F(ChatStopUnderLoadTest, TheWindowPaintsAndStopEndsEachCallWhileMoreCallsWaitThanThereAreCores) {
  QQuickWindow* window = show_window();
  ASSERT_NE(window, nullptr) << component_->errorString().toStdString();
  QSignalSpy frames(window, &QQuickWindow::frameSwapped);
  // The first frame has to be out before anything is timed, or the repaint would be charged with
  // the window's start-up.
  ASSERT_TRUE(frames.wait(kEventWaitMilliseconds)) << "the window never painted";

  // Each reply begins, then the model goes silent.
  for (int i = 0; i < calls_; ++i) {
    auto reply = ScriptedReply::stream({line("Mito")}, "application/x-ndjson");
    reply.ending = ScriptedReply::Ending::Stall;
    // Longer than the 30 s event wait, so no wait below can be met by a stall running out.
    reply.stall = std::chrono::seconds(60);
    server_.enqueue(reply);
  }
  for (int i = 0; i < calls_; ++i) {
    auto chat = std::make_unique<ChatViewModel>();
    chat->set_services(&services_);
    chat->set_input_text("What do mitochondria do?");
    chat->send();
    ASSERT_TRUE(chat->is_sending());
    chats_.push_back(std::move(chat));
  }
  // The timing starts only when the server has counted all the requests, so the full load is in
  // place while the window repaints.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server_.request_count() == static_cast<std::size_t>(calls_); },
                              kEventWaitMilliseconds))
      << server_.request_count() << " of " << calls_ << " calls reached the model";

  auto* face = window->findChild<QQuickItem*>("face");
  ASSERT_NE(face, nullptr);
  // Drops frames painted before the colour change, so the next one counted comes after the clock
  // has started.
  frames.clear();
  QElapsedTimer repaint;
  repaint.start();
  face->setProperty("color", QColor("blue"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }, kEventWaitMilliseconds));
  EXPECT_LE(repaint.elapsed(), kRepaintMilliseconds) << "the window waited for the model to paint";

  for (auto& chat : chats_) {
    ASSERT_TRUE(chat->busy());  // its call still waits on the model
    QElapsedTimer stop;
    stop.start();
    chat->cancelReply();
    // The sending flag drops inside cancelReply() itself, while busy() lasts until the call has
    // really ended. The limit is on the second, measured while the later chats are still waiting.
    EXPECT_FALSE(chat->is_sending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->busy(); }, kEventWaitMilliseconds));
    EXPECT_LE(stop.elapsed(), kStopMilliseconds) << "Stop waited behind the calls it stops";
  }
}

}  // namespace
}  // namespace travik::features::tutor
