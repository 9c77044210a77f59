// The life-drain run on its own, in a frame without a session: what it
// means for the rest of the session it only says, through its signals.
#include "fake_session_frame.h"
#include "review/logic/life_drain_records.h"

namespace travik::features {
namespace {

using namespace review_session_test;

using Momentum = std::pair<int, bool>;  // the run's combo, whether an answer grew it

std::vector<Momentum> momenta(const QSignalSpy& spy) {
  std::vector<Momentum> told;
  for (const auto& args : spy) told.emplace_back(args.at(0).toInt(), args.at(1).toBool());
  return told;
}

class LifeDrainAloneTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }

  FakeSessionFrame frame;
  ReviewSessionLifeDrain run{frame, nullptr};
  QSignalSpy momentum{&run, &ReviewSessionLifeDrain::runMomentumChanged};
  QSignalSpy ended{&run, &ReviewSessionLifeDrain::runEnded};
  QSignalSpy restarted{&run, &ReviewSessionLifeDrain::runRestarted};
};

TEST_F(LifeDrainAloneTest, ARunTellsItsComboItsEndOnceAndANewRun) {
  run.begin_run();
  // good, good, hard keep 100 health (a heal past 100 is cut); each "again"
  // takes 10, so the tenth ends the run.
  std::vector<Rating> answers{Rating::Good, Rating::Good, Rating::Hard};
  answers.insert(answers.end(), 10, Rating::Again);
  std::vector<bool> ended_by;
  bool heartbeat_before_end = false;
  for (const Rating rating : answers) {
    heartbeat_before_end = frame.effects.heartbeat;
    ended_by.push_back(run.apply_rating(rating));
  }
  EXPECT_EQ(std::count(ended_by.begin(), ended_by.end(), true), 1);
  EXPECT_TRUE(ended_by.back());
  EXPECT_TRUE(heartbeat_before_end);  // 10 health left before the last miss
  EXPECT_FALSE(frame.effects.heartbeat);

  std::vector<Momentum> expected{{1, true}, {2, true}, {2, false}};
  expected.insert(expected.end(), 10, {0, false});
  expected.push_back({0, false});  // the finished run's combo
  EXPECT_EQ(momenta(momentum), expected);
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(restarted.count(), 0);
  ASSERT_TRUE(run.is_game_over());
  EXPECT_FALSE(run.is_drain_running());
  // 3 survived, best combo 2, accuracy 3/13 = 23.08 %: 300 + 50 + 23.
  EXPECT_EQ(run.life_drain_score().value("score").toLongLong(), 373);
  EXPECT_EQ(frame.friends.bests, std::vector<std::int64_t>{373});  // the deck's first run is its best
  EXPECT_EQ(frame.fake_core->review_gem_awards, std::vector<std::int32_t>{1});
  EXPECT_EQ(frame.effects.played, std::vector<ReviewSound>{ReviewSound::AchievementUnlock});
  EXPECT_TRUE(frame.store.values.contains(travik::review::LifeDrainRecords::kStorageKey));

  run.restartLifeDrain();
  EXPECT_EQ(restarted.count(), 1);
  EXPECT_FALSE(run.is_game_over());
  EXPECT_DOUBLE_EQ(run.hp(), 100);
  EXPECT_TRUE(run.life_drain_score().isEmpty());
  // The run waits for the session to give it a card: no drain yet.
  EXPECT_FALSE(run.is_drain_running());
  run.start_drain();
  EXPECT_TRUE(run.is_drain_running());
  run.restartLifeDrain();  // the new run goes on: nothing to restart
  EXPECT_EQ(restarted.count(), 1);
}

}  // namespace
}  // namespace travik::features
