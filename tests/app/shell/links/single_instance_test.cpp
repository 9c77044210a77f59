/*
 * Runs a first instance that listens on a socket in a temporary directory, and lets later starts
 * talk to it through the same path. Each kind of request comes out as signals on the first
 * instance, and the tests also check which signals must stay silent. A socket name on which nobody
 * listens plays the case of no running instance, where the calls return false or no answer. A
 * separate test covers how command-line arguments become the texts of opened items.
 */
#include "app/shell/links/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/shell/links/opened_items.h"
#include "tests/app/shell/links/as_later_start.h"
#include "tests/app/shell/qt_application.h"

namespace travik::app {
namespace {

using test::as_later_start;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(first_.listen());
  }
  QString socket() const { return dir_.filePath("travik.sock"); }

  QTemporaryDir dir_;
  // Declared after `dir_` because its path comes from there; the reverse order of destruction also
  // ends the instance before the directory is deleted.
  SingleInstance first_{dir_.filePath("travik.sock")};
};

TEST_F(SingleInstanceTest, ASecondStartWithNothingToOpenStillRaisesTheWindow) {
  QSignalSpy raised(&first_, &SingleInstance::activationRequested);
  QSignalSpy received(&first_, &SingleInstance::argumentsReceived);
  ASSERT_TRUE(as_later_start([&] { return SingleInstance(socket()).forward_to_running({}); }));
  ASSERT_TRUE(raised.wait(5000));
  // There is no separate wait for this signal, so it has to be emitted no later than the event
  // loop pass that raised the window.
  ASSERT_EQ(received.size(), 1);
  EXPECT_TRUE(received[0][0].toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, ItemsArriveWholeAndInOrder) {
  QSignalSpy received(&first_, &SingleInstance::argumentsReceived);
  // The escaped space has to arrive still escaped and the two items still apart, so decoding or
  // joining them on the way would fail the comparison.
  const QStringList items{"file:///home/a/My%20Deck.apkg", "travik://add-friend?handle=amy"};
  ASSERT_TRUE(as_later_start([&] { return SingleInstance(socket()).forward_to_running(items); }));
  ASSERT_TRUE(received.wait(5000));
  EXPECT_EQ(received[0][0].toStringList(), items);
}

TEST_F(SingleInstanceTest, AReminderReachesTheRunningInstanceWithoutRaisingIt) {
  QSignalSpy raised(&first_, &SingleInstance::activationRequested);
  QSignalSpy received(&first_, &SingleInstance::argumentsReceived);
  QSignalSpy due(&first_, &SingleInstance::reminderDue);
  ASSERT_TRUE(as_later_start([&] { return SingleInstance(socket()).forward_reminder("travik.notif.dailyReminder"); }));
  ASSERT_TRUE(due.wait(5000));
  EXPECT_EQ(due[0][0].toString(), "travik.notif.dailyReminder");
  // Counted only after reminderDue has arrived, so a signal sent ahead of it for the same message
  // would show here.
  EXPECT_EQ(raised.size(), 0);
  EXPECT_EQ(received.size(), 0);
  EXPECT_FALSE(SingleInstance(dir_.filePath("nobody.sock")).forward_reminder("travik.notif.pileUp"));
}

TEST_F(SingleInstanceTest, AClickOnAReminderShownByATimerReachesTheRunningInstance) {
  QSignalSpy tapped(&first_, &SingleInstance::reminderTapped);
  QSignalSpy due(&first_, &SingleInstance::reminderDue);
  QSignalSpy received(&first_, &SingleInstance::argumentsReceived);
  ASSERT_TRUE(as_later_start([&] { return SingleInstance(socket()).forward_reminder_tap(); }));
  ASSERT_TRUE(tapped.wait(5000));
  EXPECT_EQ(due.size(), 0);
  EXPECT_EQ(received.size(), 0);
  EXPECT_FALSE(SingleInstance(dir_.filePath("nobody.sock")).forward_reminder_tap());
}

TEST_F(SingleInstanceTest, OpeningInTravikHandsItemsToTheRunningInstanceElseStartsTheProgram) {
  QSignalSpy received(&first_, &SingleInstance::argumentsReceived);
  const QStringList items{"travik://open-deck?id=d1"};
  // The program path does not exist, so success can only come from handing the items to first_.
  ASSERT_TRUE(as_later_start([&] { return open_in_travik(SingleInstance(socket()), items, "/nonexistent/travik"); }));
  ASSERT_TRUE(received.wait(5000));
  EXPECT_EQ(received[0][0].toStringList(), items);
  // No instance: the program starts with the items (here one that writes them down).
  const QString written = dir_.filePath("started.txt");
  const QString program = dir_.filePath("fake-travik.sh");
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script writes its arguments to the file named by %1, which makes the started program's
  // command line visible to the test.
  script.write(QString("#!/bin/sh\necho \"$@\" > '%1'\n").arg(written).toUtf8());
  // Closing flushes the text, and Linux refuses to execute a file that is still open for writing.
  script.close();
  script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_TRUE(open_in_travik(SingleInstance(dir_.filePath("nobody.sock")), items, program));
  // The shell creates the file empty before echo fills it, so the test waits for a size above zero
  // and not just for the file to exist.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(written).size() > 0; }, 5000));
  QFile out(written);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll().trimmed(), "travik://open-deck?id=d1");
  // With neither an instance nor a program that can start, the caller learns that the items went
  // nowhere.
  EXPECT_FALSE(open_in_travik(SingleInstance(dir_.filePath("nobody.sock")), items, "/nonexistent/travik"));
}

// The desktop search's process asks whether the app lock is open; it blocks
// while it asks, so it asks from a thread of its own here.
TEST_F(SingleInstanceTest, TheRunningInstanceTellsWhetherItsLockIsOpen) {
  const auto ask = [](const QString& name) {
    return as_later_start([&] { return SingleInstance(name).ask_unlocked(); });
  };
  EXPECT_EQ(ask(dir_.filePath("travik.sock")), false) << "shut until the application says how to answer";
  bool unlocked = false;
  // The callback holds `unlocked` by reference and is consulted for each question, so the
  // assignment below changes the answer without registering again.
  first_.answer_lock_questions([&] { return unlocked; });
  EXPECT_EQ(ask(dir_.filePath("travik.sock")), false);
  unlocked = true;
  EXPECT_EQ(ask(dir_.filePath("travik.sock")), true);
  // No answer is kept apart from false: nobody was there to ask, which says nothing about the
  // lock.
  EXPECT_EQ(ask(dir_.filePath("nobody.sock")), std::nullopt);
}

TEST_F(SingleInstanceTest, NoRunningInstanceMeansTheStartCarriesOn) {
  SingleInstance lonely(dir_.filePath("nobody.sock"));
  EXPECT_FALSE(lonely.forward_to_running({"file:///x.apkg"}));
}

// Paths are resolved where the user typed them, not in the directory of the
// instance that ends up opening them.
TEST(OpenedItemsTest, ResolvesPathsInTheStartingDirectory) {
  QTemporaryDir start;
  ASSERT_TRUE(start.isValid());
  // The file is really created because "deck:1.apkg" also reads as a URL with the scheme "deck";
  // the expected result is the file in the starting directory.
  QFile colon_named(start.filePath("deck:1.apkg"));
  ASSERT_TRUE(colon_named.open(QIODevice::WriteOnly));
  colon_named.close();
  const QDir here(start.path());
  struct Case {
    QString argument;
    QString expected;
  };
  // Relative paths are joined to the starting directory and cleaned of "..", absolute ones only
  // gain the file scheme, and complete URLs pass unchanged.
  const Case cases[] = {
      {"decks/French.apkg", QUrl::fromLocalFile(start.path() + "/decks/French.apkg").toString()},
      {"../up.colpkg", QUrl::fromLocalFile(QDir::cleanPath(start.path() + "/../up.colpkg")).toString()},
      {"/tmp/abs.travik", "file:///tmp/abs.travik"},
      {"deck:1.apkg", QUrl::fromLocalFile(start.path() + "/deck:1.apkg").toString(QUrl::FullyEncoded)},
      {"travik://add-friend?handle=amy", "travik://add-friend?handle=amy"},
      {"file:///tmp/x.apkg", "file:///tmp/x.apkg"},
  };
  for (const Case& c : cases) {
    // The first argument is the program's own name and yields no item.
    EXPECT_EQ(opened_item_texts({"travik", c.argument}, here), QStringList{c.expected}) << c.argument.toStdString();
  }
  // Options with a leading dash and empty arguments are not items either.
  EXPECT_TRUE(opened_item_texts({"travik", "-uiScreen=shop", ""}, here).isEmpty());
}

}  // namespace
}  // namespace travik::app
