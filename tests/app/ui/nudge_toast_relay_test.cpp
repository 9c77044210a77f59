/*
 * Drives the relay that shows unseen nudges as toasts and, after a delay, asks its owner to mark
 * the shown one as seen. A toast needs an active relay and an unseen nudge, in whichever order the
 * two arrive. The relay does not change the list: the owner answers markSeenRequested with a new
 * list, and that brings up the next nudge. Two spies record the signals, and since the delay is a
 * timer, marks arrive only while a test runs the event loop.
 */
#include "app/ui/toasts/nudge_toast_relay.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "app/ui/toasts/nudge_lines.h"

namespace travik::ui {
namespace {

// An unseen nudge has no seenAt key at all, rather than an empty one.
QVariantMap nudge(const QString& id, const QString& sender, const QString& kind, const QString& seen_at = {}) {
  QVariantMap map{{"id", id}, {"sender", sender}, {"payloadKind", kind}};
  if (!seen_at.isEmpty()) map.insert("seenAt", seen_at);
  return map;
}

// The id is in capitals while the nudges below name their sender in small letters, so the handle
// turns up only if the comparison ignores case.
const QVariantList kFriends{QVariantMap{{"id", "AAAA-1"}, {"handle", "mara"}}};

class NudgeToastRelayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "nudge_toast_relay_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  // Always the first line, so messages are known.
  NudgeToastRelay relay_{[](int) { return 0; }};
  // The spies attach to relay_ as they are built, so they must stay declared after it.
  QSignalSpy presented_{&relay_, &NudgeToastRelay::presented};
  QSignalSpy marked_{&relay_, &NudgeToastRelay::markSeenRequested};

  void SetUp() override {
    // Short, so that the waits of 60 and 80 ms below span several delays and a toast or mark too
    // many would show.
    relay_.set_mark_seen_delay(20);
    relay_.set_friends(kFriends);
  }
  // Needs at least one recorded toast; the tests assert the count before they call it.
  QVariantMap last_toast() const { return presented_.last().at(0).toMap(); }
};

TEST(NudgeLines, EveryKindHasItsLinesWithTheHandlePutIn) {
  struct Case {
    NudgeKind kind;
    int count;
    int index;
    const char* text;
    const char* mood;
  };
  const Case cases[] = {
      {NudgeKind::tap, 5, 0, "@mara just POKED you. This is not a drill.", "watching"},
      {NudgeKind::tap, 5, 2, "Nudge from @mara. You are legally obligated to review now.*  *not legal advice",
       "watching"},
      {NudgeKind::wave, 4, 1, "\xF0\x9F\x91\x8B from @mara. Certified wholesome moment. Do NOT leave them hanging.",
       "happy"},
      {NudgeKind::cheer, 4, 2, "POV: @mara cheered you on and now skipping today's cards is a war crime.", "euphoric"},
      {NudgeKind::bookmark, 4, 2, "@mara bookmarked you \xE2\x80\x94 in elephant culture that means eternal loyalty.",
       "smug"},
      {NudgeKind::bookmark, 4, 3, "You've been bookmarked by @mara. No takebacks. It's canon now.", "smug"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nudge_line_count(c.kind), c.count);
    // The handle goes in without its "@", which the line itself supplies. Indexes count from 0, so
    // 3 is the last of bookmark's four lines.
    EXPECT_EQ(nudge_line(c.kind, c.index, "mara"), QString::fromUtf8(c.text));
    EXPECT_EQ(nudge_mood(c.kind), c.mood);
  }
}

TEST_F(NudgeToastRelayTest, ShowsTheFirstUnseenNudgeAndMarksItSeenLater) {
  // n1 comes first but carries a seenAt, so n2 is the one to show.
  relay_.set_nudges({nudge("n1", "aaaa-1", "cheer", "2026-03-01T10:00:00Z"), nudge("n2", "aaaa-1", "cheer")});
  EXPECT_EQ(presented_.count(), 0);  // not on screen yet
  relay_.set_active(true);
  ASSERT_EQ(presented_.count(), 1);
  const auto toast = last_toast();
  EXPECT_EQ(toast.value("kind"), "celebration");
  EXPECT_EQ(toast.value("mascotMood"), "euphoric");
  EXPECT_EQ(toast.value("nudgeId"), "n2");
  // The sender's id matches whatever its case.
  EXPECT_EQ(toast.value("message"), "@mara is CHEERING for you. Crowd's going wild. Elephant's doing cartwheels.");
  // No event loop has run since the toast appeared, so the timer cannot have fired yet.
  EXPECT_EQ(marked_.count(), 0);
  ASSERT_TRUE(marked_.wait(1000));
  EXPECT_EQ(marked_.last().at(0), "n2");
}

TEST_F(NudgeToastRelayTest, AStrangerIsAFriend) {
  relay_.set_active(true);
  // No friend has this id, so "a friend" takes the handle's place, and the line's own "@" stays in
  // front of it.
  relay_.set_nudges({nudge("n1", "bbbb-2", "tap")});
  ASSERT_EQ(presented_.count(), 1);
  EXPECT_EQ(last_toast().value("message"), "@a friend just POKED you. This is not a drill.");
  EXPECT_EQ(last_toast().value("mascotMood"), "watching");
}

TEST_F(NudgeToastRelayTest, UnseenNudgesFollowOneAnotherAsEachIsMarked) {
  QVariantList nudges{nudge("n1", "aaaa-1", "tap"), nudge("n2", "aaaa-1", "wave"), nudge("n3", "aaaa-1", "bookmark")};
  // The owner marks what it is asked to, as the friend graph does.
  QObject::connect(&relay_, &NudgeToastRelay::markSeenRequested, [&](const QString& id) {
    for (auto& entry : nudges) {
      // toMap() returns a copy, so the changed map has to be written back into the entry.
      auto map = entry.toMap();
      if (map.value("id") == id) map.insert("seenAt", "2026-03-01T10:00:00Z");
      entry = map;
    }
    // Runs inside the relay's own signal: set_nudges is entered again before the emit returns, and
    // the relay must cope with that.
    relay_.set_nudges(nudges);
  });
  relay_.set_nudges(nudges);
  relay_.set_active(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked_.count() == 3; }, 2000));
  ASSERT_EQ(presented_.count(), 3);
  EXPECT_EQ(presented_.at(0).at(0).toMap().value("nudgeId"), "n1");
  EXPECT_EQ(presented_.at(1).at(0).toMap().value("nudgeId"), "n2");
  EXPECT_EQ(presented_.at(2).at(0).toMap().value("nudgeId"), "n3");
  QTest::qWait(60);
  EXPECT_EQ(presented_.count(), 3);  // all seen: nothing more
}

TEST_F(NudgeToastRelayTest, ANewerNudgeReplacesAtOnceAndTheEarlierIsStillMarked) {
  relay_.set_mark_seen_delay(100);
  relay_.set_active(true);
  relay_.set_nudges({nudge("n1", "aaaa-1", "tap")});
  // n2 stands in front of n1, which is still unseen. n2 is shown without waiting for n1's mark,
  // and n1's mark is neither dropped nor overtaken.
  relay_.set_nudges({nudge("n2", "aaaa-1", "wave"), nudge("n1", "aaaa-1", "tap")});
  ASSERT_EQ(presented_.count(), 2);
  EXPECT_EQ(last_toast().value("nudgeId"), "n2");
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked_.count() == 2; }, 2000));
  EXPECT_EQ(marked_.at(0).at(0), "n1");
  EXPECT_EQ(marked_.at(1).at(0), "n2");
}

TEST_F(NudgeToastRelayTest, LeavingTheScreenCancelsThePendingMark) {
  relay_.set_nudges({nudge("n1", "aaaa-1", "tap")});
  relay_.set_active(true);
  relay_.set_active(false);
  QTest::qWait(80);
  EXPECT_EQ(marked_.count(), 0);
  // Back on screen, the unseen nudge shows again.
  relay_.set_active(true);
  // Counts both showings of n1: the one before leaving and the one after the return.
  EXPECT_EQ(presented_.count(), 2);
  EXPECT_TRUE(marked_.wait(1000));
}

TEST_F(NudgeToastRelayTest, AFailedMarkShowsNothingAgainUntilTheNextAppearance) {
  relay_.set_nudges({nudge("n1", "aaaa-1", "tap")});
  relay_.set_active(true);
  ASSERT_TRUE(marked_.wait(1000));  // the owner's mark fails: the list stays
  // Gives the relay an occasion to look at its list again. n1 still has no seenAt there, yet it
  // must not be shown a second time while the relay stays active.
  relay_.set_friends({});
  QTest::qWait(60);
  EXPECT_EQ(presented_.count(), 1);
}

}  // namespace
}  // namespace travik::ui
