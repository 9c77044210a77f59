// The shell's sync slot: what the account screens ask before the sync
// feature has filled it is not lost, and nothing reaches actions that left.
#include <gtest/gtest.h>

#include <optional>

#include "app/shell/account/last_sync_text.h"
#include "app/shell/account/sync_actions_slot.h"

namespace travik::app::test {
namespace {

using Phase = AccountSyncActions::Phase;

// Writes each action down as one line of text in the order it arrives, so a test compares the
// whole sequence at once and an extra or missing call shows up too. Followers are kept and hear
// nothing until publish is called.
class RecordingSync : public AccountSyncActions {
 public:
  QStringList calls;
  std::vector<Progress> followers;
  QDateTime success;
  void run(const QString& uid, bool user_initiated) override {
    calls << "run " + uid + (user_initiated ? " user" : " auto");
  }
  void retry() override { calls << "retry"; }
  // Fixed, so an empty answer from the slot can only be the slot's own, given while it has no
  // actions.
  QString last_cloud_uid() const override { return "U1"; }
  void follow_progress(Progress p) override { followers.push_back(std::move(p)); }
  QDateTime last_success_at() const override { return success; }
  void write_review_marker(const QString& user, const QString& day, int total) override {
    calls << QString("marker %1 %2 %3").arg(user, day).arg(total);
  }
  void publish(Phase phase) {
    for (auto& f : followers) f(phase, "m");
  }
};

TEST(SyncActionsSlot, ARunAskedBeforeTheServiceExistsStartsWhenItArrives) {
  SyncActionsSlot slot;
  std::vector<Phase> heard;
  // Followed before any actions exist: the slot has to pass this follower on when it is filled, or
  // publish below would reach nobody.
  slot.follow_progress([&](Phase phase, const QString&) { heard.push_back(phase); });
  slot.run("U1", false);  // a sign-in finished during the first run
  // Unlike the run, a marker is not kept for later: after the fill the calls hold the run alone,
  // and only the marker with 7 arrives.
  slot.write_review_marker("U1", "2026-12-17", 5);
  EXPECT_EQ(slot.last_cloud_uid(), "");
  EXPECT_FALSE(slot.last_success_at().isValid());

  RecordingSync sync;
  sync.success = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  slot.fill(&sync);
  EXPECT_EQ(sync.calls, QStringList{"run U1 auto"});
  sync.publish(Phase::running);
  EXPECT_EQ(heard, std::vector<Phase>{Phase::running});
  EXPECT_EQ(slot.last_cloud_uid(), "U1");
  EXPECT_EQ(slot.last_success_at(), sync.success);

  slot.retry();
  slot.write_review_marker("U1", "2026-12-17", 7);
  EXPECT_EQ(sync.calls, (QStringList{"run U1 auto", "retry", "marker U1 2026-12-17 7"}));
}

TEST(SyncActionsSlot, OnlyTheLastWaitingRunStartsAndNothingReachesActionsThatLeft) {
  SyncActionsSlot slot;
  RecordingSync first;
  slot.fill(&first);
  // Filling with null takes the actions away; the three calls that follow must not touch the first
  // recorder.
  slot.fill(nullptr);
  slot.run("U1", false);
  slot.retry();  // replaces the waiting run
  slot.write_review_marker("U1", "2026-12-17", 3);
  EXPECT_TRUE(first.calls.isEmpty());

  RecordingSync second;
  slot.fill(&second);
  EXPECT_EQ(second.calls, QStringList{"retry"});
  RecordingSync third;
  // Filled straight over the second recorder. The waiting retry was used up there, so it must not
  // start again here.
  slot.fill(&third);
  EXPECT_TRUE(third.calls.isEmpty()) << "a run starts once";
}

TEST(LastSyncText, TellsTheLastSuccessAgainstTheClock) {
  const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  struct Case {
    std::optional<qint64> seconds_before;
    const char* text;
  };
  // Ages round down: 3599 seconds are 59 full minutes, and 3600 turn into an hour. Below 30
  // seconds no number is shown, and -90, a success later than the clock, reads the same way.
  const Case cases[] = {
      {std::nullopt, "Not yet"}, {-90, "Just now"},         {10, "Just now"},          {29, "Just now"},
      {30, "30 sec. ago"},       {60, "1 min. ago"},        {3599, "59 min. ago"},     {3600, "1 hr. ago"},
      {86400, "1 day ago"},      {2 * 86400, "2 days ago"}, {14 * 86400, "2 wk. ago"}, {400 * 86400, "1 yr. ago"},
  };
  for (const Case& c : cases) {
    // No age gives an invalid QDateTime, the form of "never synced"; the -1 in the failure message
    // stands for that case.
    const QDateTime last = c.seconds_before ? now.addSecs(-*c.seconds_before) : QDateTime();
    EXPECT_EQ(last_sync_text(last, now), c.text) << (c.seconds_before ? *c.seconds_before : -1);
  }
}

}  // namespace
}  // namespace travik::app::test
