// The review session's tests share one fixture: a session over a fake core,
// settings, sounds, speech, backend and window state, and the helpers that
// load it and answer its cards.
#pragma once

#include "app/features/review/review_session_view_model.h"
#include "app/shell/frame/work_pools.h"
#include "app/features/review/qt_review_feedback.h"
#include "app/shell/app_state.h"

#include <gtest/gtest.h>
#include <future>
#include <map>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimeZone>
#include <algorithm>

#include "review/logic/pending_replays.h"
#include "fake_review_core.h"
#include "tests/app/features/review/fake_blob_store.h"
#include "tests/app/shell/frame/wait_until.h"
#include "tests/app/shell/qt_application.h"
#include "tests/app/system/recording_music_player.h"

namespace travik::features::review_session_test {

using review::FakeReviewCore;
using review::ReviewSound;
using travik::review::FakeBlobStore;
using travik::review::Rating;

// Both texts hold the id, so a test can tell which card and which side it sees. The front has
// markup and the back has none, which lets the speech tests check that tags are removed: "<b>front
// of b</b>" is read as "front of b".
inline facade::FfiCard card(std::string id, facade::FfiCardType type = facade::FfiCardType::Basic) {
  facade::FfiCard c;
  c.id = id;
  c.front_content = "<b>front of " + id + "</b>";
  c.back_content = "back of " + id;
  c.card_type = type;
  return c;
}

// The ids run from c1 in the order given, so cards(2) holds c1 and c2. A count of zero gives an
// empty list, a deck with nothing due.
inline std::vector<facade::FfiCard> cards(int count) {
  std::vector<facade::FfiCard> list;
  for (int i = 1; i <= count; ++i) list.push_back(card("c" + std::to_string(i)));
  return list;
}

// Sounds are kept in the order played, while the heartbeat keeps just its latest state.
class RecordingSounds final : public review::ReviewSounds {
 public:
  void play(ReviewSound sound) override { played.push_back(sound); }
  void start_heartbeat() override { heartbeat = true; }
  void stop_heartbeat() override { heartbeat = false; }
  std::vector<ReviewSound> played;
  bool heartbeat = false;
};

// A reading never ends by itself here: speaking stays true until stop() or fail(). Stopping keeps
// the text in said, so tests can still see what was begun.
class RecordingSpeaker final : public review::CardSpeaker {
 public:
  void speak(const QString& text) override {
    said.push_back(text);
    speaking = true;
  }
  void stop() override { speaking = false; }
  bool is_speaking() const override { return speaking; }
  QString unavailable_reason() override { return reason; }
  // The engine gives up on a reading it had begun.
  void fail(const QString& why) {
    // The state and the reason are set before the failure is reported, so a listener that asks the
    // speaker during the report already finds it stopped and gets the same reason.
    speaking = false;
    reason = why;
    report_failure(why);
  }
  QString reason;
  std::vector<QString> said;
  bool speaking = false;
};

// Records the calls and sends nothing anywhere.
class RecordingBackend final : public review::ReviewBackend {
 public:
  void submit_best(const review::LifeDrainBest& best) override { bests.push_back(best.score); }
  void write_review_marker(const QString& user, const QString& day, int total) override {
    markers.push_back(QString("%1 %2 %3").arg(user, day).arg(total));
  }
  void fetch_friend_leaderboard(
      std::function<void(std::vector<travik::review::LifeDrainLeaderboardRow>)> done) override {
    ++leaderboard_fetches;
    // Calls back before returning, on the caller's thread, so the caller must be ready for its
    // answer within the call itself.
    done(leaderboard);
  }
  std::vector<travik::review::LifeDrainLeaderboardRow> leaderboard;
  int leaderboard_fetches = 0;
  std::vector<std::int64_t> bests;
  std::vector<QString> markers;  // "user day total"
};

class ReviewSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { app::test::ensure_qt_application(); }
  void TearDown() override {
    // The session goes first so that it starts no further work. Waiting for the pool then makes
    // sure no task is still running when the fakes are destroyed.
    vm.reset();
    pool.waitForDone();
  }

  ReviewSessionViewModel& make(bool life_drain = false) {
    // The new session is built before the assignment destroys the old one, so references from an
    // earlier make() or loaded() are no longer valid afterwards. The parts are mostly plain
    // pointers to the fixture's members. The clock reads clock_now on each call, so a test can
    // move the time while a session runs.
    vm = std::make_unique<ReviewSessionViewModel>(
        ReviewSessionViewModel::Parts{.core = core,
                                      .settings = &settings,
                                      .sounds = &sounds,
                                      .speaker = &speaker,
                                      .backend = &backend,
                                      .app_state = &app_state,
                                      .logger = &logger,
                                      .clock = app::AppClock([this] { return clock_now; }),
                                      .pool = &pool});
    vm->set_deck_id("deck-1");
    vm->set_life_drain_mode(life_drain);
    return *vm;
  }

  // Waits (events processed) until `done` holds; false after 5 s.
  bool wait_until(const std::function<bool()>& done) { return app::test::wait_until(done, 30'000); }

  ReviewSessionViewModel& loaded(std::vector<facade::FfiCard> due, bool life_drain = false) {
    // The due cards must be in the core before loadSession asks for them.
    core->due = std::move(due);
    auto& model = make(life_drain);
    model.loadSession();
    // EXPECT and not ASSERT, because ASSERT returns from the function without a value and this one
    // has to return the model.
    EXPECT_TRUE(wait_until([&] { return !model.is_loading(); }));
    return model;
  }

  // Reveals and rates the shown card, waiting for the rating to be settled.
  void answer(const QString& rating) {
    // Taken before rating, since the check below compares against it. Three outcomes count as
    // settled: one more card reviewed, an error text from a refused rating, or the end of a life
    // drain game. A failed ASSERT leaves this helper but not the test that called it.
    const int before = vm->summary()->reviewed_count();
    const QString id = vm->card()->current_card().value("id").toString();
    vm->card()->showAnswer();
    vm->rate(rating);
    ASSERT_TRUE(wait_until([&] { return !vm->is_submitting(); })) << "rating " << rating.toStdString();
    ASSERT_TRUE(vm->summary()->reviewed_count() == before + 1 || !vm->error().isEmpty() ||
                vm->life_drain()->is_game_over())
        << id.toStdString();
  }

  // Builds the list afresh from the settings store, so it counts what was stored there and not
  // what a session still holds in memory.
  int pending_bonuses() { return travik::review::PendingSessionBonuses(settings).count(); }

  // Members are destroyed in reverse order. The session is declared last and so goes before the
  // fakes and the pool it points to; keep it below them.
  std::shared_ptr<FakeReviewCore> core = std::make_shared<FakeReviewCore>();
  FakeBlobStore settings;
  RecordingSounds sounds;
  RecordingSpeaker speaker;
  RecordingBackend backend;
  app::AppState app_state;
  app::TravikLogger logger{app::AppClock::system()};
  // A fixed moment in UTC, so the day a session counts for does not depend on when or where the
  // tests run.
  QDateTime clock_now = QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56, 789), Qt::UTC);
  travik::app::WaitingPool pool;
  std::unique_ptr<ReviewSessionViewModel> vm;
};

}  // namespace travik::features::review_session_test
